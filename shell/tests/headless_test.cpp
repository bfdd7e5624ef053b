/*
 * Drives the headless app through its public calls and checks what systems, the frame count and
 * the presented flag show afterwards. Injected events only wait until the next step, so the tests
 * inject, step and then look. Each test builds its own app, so nothing carries over between them.
 */
#include "shell/headless.hpp"

#include <gtest/gtest.h>

#include "ecs/app.hpp"
#include "ecs/system.hpp"
#include "shell/plugin.hpp"

namespace shell {
namespace {

// Collects characters over all frames, so an event read twice would show up as a doubled
// character.
struct Typed {
  std::u32string chars;
};

TEST(HeadlessApp, SystemsReadInjectedEventsOnceInArrivalOrder) {
  HeadlessApp h;
  h.app().init_resource<Typed>();
  h.app().add_system(ecs::SystemConfig([](ecs::EventReader<ReceivedCharacter> chars, ecs::ResMut<Typed> typed) {
    for (const auto& c : chars.read()) typed.get_mut().chars += c.character;
  }));
  h.type(U"ab");
  h.press_key(14);  // the backend turns Backspace into a character; injecting is explicit
  h.type(U"\bc");
  h.step();
  h.step();  // an event is read once, though it stays readable a second frame
  EXPECT_EQ(h.world().resource<Typed>()->get().chars, U"ab\bc");
}

TEST(HeadlessApp, LosingFocusReleasesTheHeldKeysFirst) {
  HeadlessApp h;
  // Key 30 is released before the focus goes and must not be released again. The other two come
  // out in ascending order, 42 then 56, because held keys are kept in a std::set.
  h.press_key(42);
  h.press_key(56);
  h.press_key(30);
  h.release_key(30);
  h.step();
  std::vector<PlatformEvent> seen;
  h.app().add_system(ecs::SystemConfig([&](ecs::EventReader<KeyboardInput> keys, ecs::EventReader<WindowFocused> focus) {
    for (const auto& k : keys.read()) seen.emplace_back(k);
    for (const auto& f : focus.read()) seen.emplace_back(f);
  }));
  h.set_focus(false);
  h.step();
  const std::vector<PlatformEvent> expected = {KeyboardInput{42, 0, ButtonState::Released, false},
                                               KeyboardInput{56, 0, ButtonState::Released, false},
                                               WindowFocused{false}};
  EXPECT_EQ(seen, expected);
  // The injected releases also reach the key state within the same step.
  EXPECT_TRUE(h.world().resource<KeyInput>()->get().get_pressed().empty());
  // Nothing is held any more: regaining focus and losing it again releases nothing.
  seen.clear();
  h.set_focus(true);
  h.set_focus(false);
  h.step();
  const std::vector<PlatformEvent> focus_only = {WindowFocused{true}, WindowFocused{false}};
  EXPECT_EQ(seen, focus_only);
}

TEST(HeadlessApp, CloseRequestsAndAppExitEndTheLoop) {
  HeadlessApp closing;
  closing.request_close();
  // Five frames are asked for, but the first one ends the app; that frame still counts.
  EXPECT_FALSE(closing.step(5));
  EXPECT_EQ(closing.frames(), 1u);

  HeadlessApp quitting;
  quitting.app().add_system(ecs::SystemConfig([](ecs::Res<KeyInput> keys, ecs::EventWriter<ecs::AppExit> exit) {
    if (keys->just_pressed(16)) exit.send({});
  }));
  // Two frames pass without the key, and the press ends the app in the third. The call to run adds
  // none, so the count stays at 3.
  EXPECT_TRUE(quitting.step(2));
  quitting.press_key(16);
  EXPECT_FALSE(quitting.step());
  EXPECT_TRUE(quitting.exited());
  quitting.app().run();  // already ended: returns at once
  EXPECT_EQ(quitting.frames(), 3u);
}

TEST(HeadlessApp, StepUntilIsBounded) {
  HeadlessApp h;
  EXPECT_FALSE(h.step_until([](ecs::World&) { return false; }, 5, std::chrono::milliseconds(0)));
  EXPECT_EQ(h.frames(), 5u);
  // The condition is asked once after each frame, so it holds after three more: 5 + 3 = 8.
  int seen = 0;
  EXPECT_TRUE(h.step_until([&](ecs::World&) { return ++seen == 3; }, 10, std::chrono::milliseconds(0)));
  EXPECT_EQ(h.frames(), 8u);
}

TEST(HeadlessApp, TellsWhichFramesAWindowWouldPresent) {
  HeadlessApp h;
  const ecs::Entity help = h.world().spawn(UiText{{{"help", {}}}, {}});
  // The first frame is presented whatever it holds, since there is nothing earlier to compare it
  // with.
  EXPECT_TRUE(h.step());
  EXPECT_TRUE(h.presented());
  h.step(3);
  // The flag speaks of the last of the three frames only.
  EXPECT_FALSE(h.presented());
  EXPECT_EQ(h.ui_texts(), std::vector<std::string>{"help"});
  // Input that changes nothing on screen presents nothing.
  h.move_cursor({10, 10});
  h.press_key(30);
  h.step();
  EXPECT_FALSE(h.presented());
  h.world().get_mut<UiText>(help)->get_mut().sections[0].value = "changed";
  h.step();
  EXPECT_TRUE(h.presented());
  EXPECT_EQ(h.ui_texts(), std::vector<std::string>{"changed"});
  // A focus change has the frame presented even if the draw list stays the same, and so does the
  // resize below.
  h.set_focus(false);
  h.step();
  EXPECT_TRUE(h.presented());
  h.inject(WindowResized{{1024, 768}, 1.0f});
  h.step();
  EXPECT_TRUE(h.presented());
  // No events and no changes are left, so this frame is not presented.
  h.step();
  EXPECT_FALSE(h.presented());
}

TEST(HeadlessApp, DialogsAreScripted) {
  HeadlessApp h;
  // The answer is given after the app was built and still arrives, because the service resource
  // shares the same dialogs object.
  h.dialogs().answer_pick_folder(std::optional<std::filesystem::path>("/exports"));
  auto service = h.world().resource<DialogService>();
  ASSERT_TRUE(service.has_value());
  auto folder = service->get().dialogs->pick_folder();
  ASSERT_TRUE(folder.has_value() && folder->has_value());
  EXPECT_EQ(**folder, "/exports");
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

enum class Mode { Off, On };

TEST(HeadlessApp, ReadsStates) {
  HeadlessApp h;
  // A state that was never added reads as null.
  EXPECT_EQ(h.state<Mode>(), nullptr);
  h.app().add_state(Mode::Off);
  h.step();
  ASSERT_NE(h.state<Mode>(), nullptr);
  EXPECT_EQ(*h.state<Mode>(), Mode::Off);
}

}  // namespace
}  // namespace shell
