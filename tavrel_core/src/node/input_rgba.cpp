#include "tavrel_core/node/input_rgba.hpp"

#include "tavrel_core/node/process_shared.hpp"

namespace tavrel_core::node::input_rgba {

std::vector<SharedSlotData> process(std::span<const SharedSlotData> input_datas, NodeId node_id) {
  for (const auto& data : input_datas) {
    if (data->node_id == node_id) return {process_shared::slot_data(data->slot_image, node_id, SlotId{0})};
  }
  return {};
}

}  // namespace tavrel_core::node::input_rgba
