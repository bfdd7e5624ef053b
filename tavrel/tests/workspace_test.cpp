/*
 * Feeds cursor and left-button input to a headless editor and checks the drag state, cursor
 * position and motion that its workspace reports. Input given before a `step()` belongs to that
 * one frame, and the workspace is read after it. One test plays tables of frames, the other puts
 * several events into a single frame.
 */
#include "tavrel/workspace.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/editor_fixture.hpp"

namespace tavrel::workspace {
namespace {

using shell::MouseButton;
using test::EditorFixture;

// One frame of the left button and the cursor, and what `Workspace` says after it.
struct Frame {
  // Empty leaves the cursor where the previous frame put it.
  std::optional<ecs::Vec2> cursor;  // world point the cursor moves to
  // Empty leaves the button as it was, so a press lasts until a later frame holds false.
  std::optional<bool> left;         // pressed / released this frame
  DragState drag;
  ecs::Vec2 cursor_world;
};

TEST(Workspace, DragStatesAndTheHeldCursor) {
  const ecs::Vec2 p{10.0f, 20.0f};
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  // Distance is measured in a straight line from the press position: (13, 24) is 3 and 4 away from
  // p, so exactly 5, and starts nothing. The slow move goes 3 and then 2.5, and starts at 5.5 in
  // total although neither move alone passes 5.
  const Case cases[] = {
      {"exactly the threshold is no drag",
       {{std::nullopt, true, DragState::None, p},
        {ecs::Vec2{13.0f, 24.0f}, std::nullopt, DragState::None, p},
        {std::nullopt, false, DragState::None, {13.0f, 24.0f}}}},
      {"beyond the threshold starts a drag; the press position holds two frames",
       {{std::nullopt, true, DragState::None, p},
        {ecs::Vec2{16.0f, 20.0f}, std::nullopt, DragState::Starting, p},
        {ecs::Vec2{30.0f, 20.0f}, std::nullopt, DragState::Dragging, p},
        {ecs::Vec2{40.0f, 20.0f}, std::nullopt, DragState::Dragging, {40.0f, 20.0f}},
        {std::nullopt, false, DragState::Dropped, {40.0f, 20.0f}},
        {std::nullopt, std::nullopt, DragState::None, {40.0f, 20.0f}}}},
      {"released right after starting",
       {{std::nullopt, true, DragState::None, p},
        {ecs::Vec2{10.0f, 26.0f}, std::nullopt, DragState::Starting, p},
        {std::nullopt, false, DragState::Dropped, {10.0f, 26.0f}},
        {std::nullopt, std::nullopt, DragState::None, {10.0f, 26.0f}}}},
      {"a press takes the cursor of its own frame",
       {{ecs::Vec2{200.0f, 20.0f}, true, DragState::None, {200.0f, 20.0f}},
        {ecs::Vec2{204.0f, 20.0f}, std::nullopt, DragState::None, {200.0f, 20.0f}},
        {ecs::Vec2{206.0f, 20.0f}, std::nullopt, DragState::Starting, {200.0f, 20.0f}}}},
      {"a slow move adds up past the threshold",
       {{std::nullopt, true, DragState::None, p},
        {ecs::Vec2{13.0f, 20.0f}, std::nullopt, DragState::None, p},
        {ecs::Vec2{15.5f, 20.0f}, std::nullopt, DragState::Starting, p}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case, since some cases end with the button still down.
    EditorFixture editor;
    // The press position is where the cursor was while the button was last up.
    editor.cursor_to(p);
    // Gives p a frame of its own with the button up, so a press in frame 0 without a move happens
    // at p.
    editor.step();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& f = c.frames[i];
      if (f.cursor) editor.cursor_to(*f.cursor);
      if (f.left) {
        if (*f.left) {
          editor.headless().press_mouse(MouseButton::Left);
        } else {
          editor.headless().release_mouse(MouseButton::Left);
        }
      }
      editor.step();
      EXPECT_EQ(editor.workspace().drag, f.drag) << "frame " << i;
      EXPECT_EQ(editor.workspace().cursor_world, f.cursor_world) << "frame " << i;
    }
  }
}

TEST(Workspace, TheNewestCursorCountsAndMotionsAddUp) {
  EditorFixture editor;
  EXPECT_EQ(editor.workspace().cursor_world, (ecs::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(editor.workspace().drag, DragState::None);
  EXPECT_FALSE(editor.workspace().cursor_moved);

  // The motions sum to (3 + 4, 1 - 2) = (7, -1), while of the two cursor positions only the later
  // one counts.
  editor.headless().move_mouse({3.0f, 1.0f});
  editor.headless().move_cursor({100.0f, 200.0f});
  editor.headless().move_mouse({4.0f, -2.0f});
  editor.headless().move_cursor({0.0f, 0.0f});
  editor.step();
  EXPECT_TRUE(editor.workspace().cursor_moved);
  EXPECT_EQ(editor.workspace().cursor_screen, (ecs::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(editor.workspace().cursor_world, (ecs::Vec2{-512.0f, -384.0f}));
  EXPECT_EQ(editor.workspace().cursor_delta, (ecs::Vec2{7.0f, -1.0f}));

  // A frame without input clears the moved flag and the delta but keeps the position.
  editor.step();
  EXPECT_FALSE(editor.workspace().cursor_moved);
  EXPECT_EQ(editor.workspace().cursor_delta, (ecs::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(editor.workspace().cursor_world, (ecs::Vec2{-512.0f, -384.0f}));
}

}  // namespace
}  // namespace tavrel::workspace
