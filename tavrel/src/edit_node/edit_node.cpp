/*
 * Drives the node editor from the keyboard as a set of states. Entering the tool shows the active
 * node's information in EditState::Outer; there a property key opens a digit menu (Inner) or a
 * typed field, and Tab ends the tool. A digit in a menu queues a change and returns to Outer, or
 * goes on to the size or slot field. The graph is only read here: changes go to the
 * UndoCommandManager as commands with the old and the new value. tool_update and edit share the
 * open menu through the std::optional<EditTarget> resource.
 */
#include "tavrel/edit_node/edit_node.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <spdlog/spdlog.h>

#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/schedule.hpp"
#include "ecs/state.hpp"
#include "edit_node/edited_node.hpp"
#include "edit_node/field_systems.hpp"
#include "edit_node/text_field.hpp"
#include "tavrel/graph_edit/node_property.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::edit_node {

using tavrel_core::MixType;
using tavrel_core::NodeType;
using tavrel_core::ResizeFilter;
using tavrel_core::ResizePolicy;
namespace sc = scan_codes;

namespace {

// Scan codes stand for a key's place on the keyboard, not for the letter that the user's layout
// puts there.
constexpr ScanCode kR = 19;
constexpr ScanCode kT = 20;
constexpr ScanCode kF = 33;
constexpr ScanCode kV = 47;
constexpr ScanCode kN = 49;

constexpr const char* kNodeNotFound = "Could not find a node with that ID in the graph";

// T is deduced from both from and to, so the two must have exactly the same type; callers
// therefore wrap a bare tag or kind in ResizePolicy or NodeType first. The Checkpoint comes after
// the change, so two menu choices always have one between them.
template <class T>
void queue_change(undo::UndoCommandManager& manager, tavrel_core::NodeId id, T from, T to) {
  manager.push_back(std::make_unique<graph_edit::GuiUndoCommand<T>>(id, std::move(from), std::move(to)));
  manager.push_back(std::make_unique<undo::Checkpoint>());
}

// This and of_kind share the signature of PropertyKey::applies, so a table row can hold either as
// a plain function pointer.
bool any_kind(const NodeType&) { return true; }
template <class Kind>
bool of_kind(const NodeType& node_type) {
  return node_type.is<Kind>();
}

// A menu of digits, shown in place of the node's information.
struct Menu {
  // Stored in the shared resource when the menu opens; edit picks the digit handler by it.
  EditTarget target;
  std::string (*text)();
};

// A property key of the information screen: the kinds of node it works on, and the menu it
// opens or the state of the typed field it starts.
struct PropertyKey {
  ScanCode code;
  bool (*applies)(const NodeType&);
  // A Menu leads through EditState::Inner, while an EditState is entered directly. tool_update
  // tells them apart with std::get_if.
  std::variant<Menu, EditState> opens;
};

// Each scan code may appear once only, since property_key stops at the first row with the code.
// For example, 47 on a Mix node finds its row, but of_kind<NodeType::Value> is false, so the key
// is passed over.
constexpr PropertyKey kPropertyKeys[] = {
    {kR, any_kind, Menu{EditTarget::ResizePolicy, resize_policy_menu}},
    {kF, any_kind, Menu{EditTarget::ResizeFilter, resize_filter_menu}},
    {kT, of_kind<NodeType::Mix>, Menu{EditTarget::MixType, mix_type_menu}},
    {kV, of_kind<NodeType::Value>, EditState::Value},
    {kN, of_kind<NodeType::OutputRgba>, EditState::Name},
};

// The key's entry where it does something on a node of this kind.
const PropertyKey* property_key(ScanCode code, const NodeType& node_type) {
  const auto found = std::ranges::find(kPropertyKeys, code, &PropertyKey::code);
  if (found == std::ranges::end(kPropertyKeys) || !found->applies(node_type)) return nullptr;
  return found;
}

// Tells edit what to do with the key. PassedOver leaves it pressed and tries the next one; Queued
// uses it up, forgets the menu and returns to Outer; Field means that the handler has already
// switched to a typed field, so nothing more is touched.
enum class Choice { PassedOver, Queued, Field };

// Digits 1 to 4 choose a policy that needs no further data, and these are queued at once: 3 takes
// kPlain[2], LargestAxes. Digit 5 opens the slot field, and 6 or 0 the size field, where the
// command is queued only after typing.
Choice choose_policy(std::uint8_t digit, tavrel_core::NodeId id, const tavrel_core::LiveGraph& graph,
                     ecs::State<EditState>& edit_state, undo::UndoCommandManager& manager) {
  static constexpr ResizePolicy::Tag kPlain[] = {ResizePolicy::MostPixels, ResizePolicy::LeastPixels,
                                                 ResizePolicy::LargestAxes, ResizePolicy::SmallestAxes};
  if (digit >= 1 && digit <= 4) {
    const auto current = graph_edit::node_resize_policy(id, graph);
    // Without the current policy there is no old value for the undo command, so nothing is queued.
    if (!current) return Choice::PassedOver;
    queue_change(manager, id, *current, ResizePolicy(kPlain[digit - 1]));
    return Choice::Queued;
  }
  if (digit == 5 || digit == 6 || digit == 0) {
    (void)edit_state.replace(digit == 5 ? EditState::Slot : EditState::Size);
    return Choice::Field;
  }
  return Choice::PassedOver;
}

// Digit 1 gives Nearest, 0 and 2 give Triangle. The digit is unsigned, so testing the upper bound
// is enough.
Choice choose_filter(std::uint8_t digit, tavrel_core::NodeId id, const tavrel_core::LiveGraph& graph,
                     undo::UndoCommandManager& manager) {
  if (digit > 2) return Choice::PassedOver;
  const auto current = graph_edit::node_resize_filter(id, graph);
  if (!current) return Choice::PassedOver;
  queue_change(manager, id, *current, digit == 1 ? ResizeFilter::Nearest : ResizeFilter::Triangle);
  return Choice::Queued;
}

// The old and new values are whole NodeTypes, not just the mix. The function does not look at the
// node's kind itself; it relies on the kT row, which opens this menu for Mix nodes only.
Choice choose_mix(std::uint8_t digit, tavrel_core::NodeId id, const tavrel_core::LiveGraph& graph,
                  undo::UndoCommandManager& manager) {
  if (digit > 5) return Choice::PassedOver;
  auto node = graph.node(id);
  if (!node) {
    spdlog::error("unable to get node with id: {}", display_text(id));
    return Choice::PassedOver;
  }
  // Digits 1 to 5 map to the enumerator values 0 to 4, so the order of MixType matters here. Zero
  // is handled apart, because digit - 1 would be -1.
  const MixType chosen = digit == 0 ? MixType::Power : static_cast<MixType>(digit - 1);
  queue_change(manager, id, node->node_type, NodeType(NodeType::Mix{chosen}));
  return Choice::Queued;
}

}  // namespace

// The switch has no default, so compilers that check enum switches can report a newly added state;
// the return after it serves values outside the enumerators.
std::string debug_text(EditState state) {
  switch (state) {
    case EditState::None:
      return "None";
    case EditState::Outer:
      return "Outer";
    case EditState::Inner:
      return "Inner";
    case EditState::Size:
      return "Size";
    case EditState::Slot:
      return "Slot";
    case EditState::Value:
      return "Value";
    case EditState::Name:
      return "Name";
  }
  return "None";
}

std::string debug_text(EditTarget target) {
  switch (target) {
    case EditTarget::ResizePolicy:
      return "ResizePolicy";
    case EditTarget::ResizeFilter:
      return "ResizeFilter";
    case EditTarget::MixType:
      return "MixType";
  }
  return "ResizePolicy";
}

// Each system asks for the node anew instead of keeping an id, so a change of the active node is
// noticed the next time one runs.
std::optional<tavrel_core::NodeId> edited_node(ActiveNodes& nodes) {
  auto single = nodes.single();
  if (!single) return std::nullopt;
  return std::get<0>(*single).id;
}

namespace {

// Start-up: the tool's line in the hotkey list.
void setup(ecs::ResMut<instruction::ToolList> tool_list) { tool_list.get_mut().lines.insert(kToolLine); }

// On entering ToolState::EditNode: the information screen, or back to no tool.
void tool_enter(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                ecs::ResMut<instruction::Instructions> instructions, ecs::State<ToolState> tool_state,
                ecs::State<EditState> edit_state) {
  const auto id = edited_node(nodes);
  if (!id) {
    (void)tool_state.replace(ToolState::None);
    return;
  }
  const auto node = graph->graph->read()->node(*id);
  if (!node) {
    spdlog::error(kNodeNotFound);
    (void)tool_state.replace(ToolState::None);
    return;
  }
  (void)edit_state.replace(EditState::Outer);
  write_node_info(*node, instructions.get_mut());
}

// On leaving ToolState::EditNode, whatever the reason.
void tool_exit(ecs::State<EditState> edit_state) { (void)edit_state.replace(EditState::None); }

// On every entry into EditState::Outer: the information written again.
void edit_exit(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
               ecs::ResMut<instruction::Instructions> instructions) {
  // Unlike tool_enter, this leaves the tool state alone when the node is gone; tool_update ends
  // the tool in that case.
  const auto id = edited_node(nodes);
  if (!id) return;
  const auto node = graph->graph->read()->node(*id);
  if (!node) {
    spdlog::error(kNodeNotFound);
    return;
  }
  write_node_info(*node, instructions.get_mut());
}

// Every frame of EditState::Outer: the information, and at most one property key.
void tool_update(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                 ecs::ResMut<instruction::Instructions> instructions, ecs::ResMut<ScanCodeInput> input,
                 ecs::State<ToolState> tool_state, ecs::State<EditState> edit_state,
                 ecs::ResMut<std::optional<EditTarget>> target) {
  const auto id = edited_node(nodes);
  if (!id) {
    (void)tool_state.replace(ToolState::None);
    return;
  }
  const auto node = graph->graph->read()->node(*id);
  if (!node) {
    (void)tool_state.replace(ToolState::None);
    return;
  }
  write_node_info(*node, instructions.get_mut());

  // Ascending code order, as for the hotkeys.
  for (const ScanCode code : input->just_pressed) {
    // Tab touches only the tool state; tool_exit then sets EditState back to None.
    if (code == sc::kTab) {
      (void)tool_state.replace(ToolState::None);
    } else {
      const PropertyKey* key = property_key(code, node->node_type);
      // A key without a use on this node stays in just_pressed, and the next one is tried.
      if (key == nullptr) continue;
      if (const auto* menu = std::get_if<Menu>(&key->opens)) {
        // Must come after write_node_info above, which would otherwise write over the menu. The
        // text then stays, because tool_update does not run in EditState::Inner.
        instructions.get_mut().sections[1] = menu->text();
        target.get_mut() = menu->target;
        (void)edit_state.replace(EditState::Inner);
      } else {
        (void)edit_state.replace(std::get<EditState>(key->opens));
      }
    }
    // Removing the code changes the collection being looped over, so the return has to follow at
    // once. It also limits a frame to one key: with 19 and 33 pressed together, 19 is handled and
    // 33 is left.
    input.get_mut().clear_just_pressed(code);
    return;
  }
}

// Every frame of EditState::Inner: the open menu's digit choices, and Tab back.
void edit(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph, ecs::ResMut<ScanCodeInput> input,
          ecs::State<EditState> edit_state, ecs::ResMut<std::optional<EditTarget>> target,
          ecs::ResMut<undo::UndoCommandManager> manager) {
  if (!target->has_value()) return;
  const auto id = edited_node(nodes);
  if (!id) return;
  // A copy, as the first star reaches the resource and the second the optional's value.
  const EditTarget menu = **target;
  // Held in a variable so that the graph reference passed to the choose functions stays valid
  // through the whole loop.
  const auto lock = graph->graph->read();
  for (const ScanCode code : input->just_pressed) {
    Choice choice = Choice::PassedOver;
    if (code == sc::kTab) {
      // Tab queues no change; it borrows this result because it closes the menu in the same way.
      choice = Choice::Queued;
    } else if (const auto digit = scan_code_input::scan_code_to_digit(code)) {
      switch (menu) {
        case EditTarget::ResizePolicy:
          choice = choose_policy(*digit, *id, *lock, edit_state, manager.get_mut());
          break;
        case EditTarget::ResizeFilter:
          choice = choose_filter(*digit, *id, *lock, manager.get_mut());
          break;
        case EditTarget::MixType:
          choice = choose_mix(*digit, *id, *lock, manager.get_mut());
          break;
      }
    }
    if (choice == Choice::PassedOver) continue;
    // The slot and size fields open with their digit still pressed and the menu's target kept.
    if (choice == Choice::Queued) {
      input.get_mut().clear_just_pressed(code);
      target.get_mut().reset();
      (void)edit_state.replace(EditState::Outer);
    }
    return;
  }
}

}  // namespace

void EditNodePlugin::build(ecs::App& app) const {
  app.add_state(EditState::None);
  // Starts empty, and edit does nothing until tool_update has stored a menu.
  app.insert_resource(std::optional<EditTarget>{});
  app.add_startup_system(ECS_SYSTEM(edit_node::setup));
  // EditState::None has no systems of its own, so the editor rests until tool_enter moves it to
  // Outer. Every typed field has an enter system that prepares the text and an update system,
  // wrapped by field_update_system, that reads the keys.
  app.add_system_set(
      phase_set(SystemPhase::Update)
          .with_system(ECS_SYSTEM(edit_node::tool_enter).on_enter(ToolState::EditNode))
          .with_system(ECS_SYSTEM(edit_node::tool_exit).on_exit(ToolState::EditNode))
          .with_system(ECS_SYSTEM(edit_node::edit_exit).on_enter(EditState::Outer))
          .with_system(ECS_SYSTEM(edit_node::tool_update).on_update(EditState::Outer))
          .with_system(ECS_SYSTEM(edit_node::edit).on_update(EditState::Inner))
          .with_system(ECS_SYSTEM(edit_node::size::edit_specific_size_enter)
                           .on_enter(EditState::Size))
          .with_system(field_update_system(EditState::Size, ECS_SYSTEM(edit_node::size::edit_specific_size_update)))
          .with_system(ECS_SYSTEM(edit_node::slot::edit_specific_slot_enter)
                           .on_enter(EditState::Slot))
          .with_system(field_update_system(EditState::Slot, ECS_SYSTEM(edit_node::slot::edit_specific_slot_update)))
          .with_system(ECS_SYSTEM(edit_node::value::edit_value_enter)
                           .on_enter(EditState::Value))
          .with_system(field_update_system(EditState::Value, ECS_SYSTEM(edit_node::value::edit_value_update)))
          .with_system(
              ECS_SYSTEM(edit_node::name::edit_name_enter).on_enter(EditState::Name))
          .with_system(
              field_update_system(EditState::Name, ECS_SYSTEM(edit_node::name::edit_name_update))));
}

}  // namespace tavrel::edit_node
