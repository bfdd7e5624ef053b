/*
 * Holds the shared machinery of the typed fields: finding the help text, deciding whether a run
 * may read, and turning received characters into edits of a UTF-8 string. An update system asks
 * field_reads first, then passes the typed section to read_typed with its own filter and commit.
 */
#include "edit_node/text_field.hpp"

#include <cstdint>

namespace tavrel::edit_node {

// Null when there is no single match or a section is missing, so callers may index sections 0 and
// 1 after one null check.
shell::UiText* help_text(HelpTexts& texts) {
  auto single = texts.single();
  if (!single) return nullptr;
  shell::UiText& text = std::get<0>(*single).get_mut();
  return text.sections.size() >= 2 ? &text : nullptr;
}

bool field_reads(bool& skip, const ecs::StateMachine<EditState>& states, EditState field) {
  if (states.entering(field)) {
    skip = false;
    return false;
  }
  if (!skip) {
    skip = true;
    return false;
  }
  return true;
}

namespace {

// Drops the last UTF-8 character, continuation bytes and all.
void pop_char(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes have the form 10xxxxxx. For "é", stored as C3 A9, A9 is dropped and the
    // loop goes on; C3 is dropped and ends it.
    if ((byte & 0xC0u) != 0x80u) return;
  }
}

}  // namespace

std::string utf8(char32_t c) {
  const auto v = static_cast<std::uint32_t>(c);
  std::string out;
  auto byte = [&](std::uint32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
  if (v < 0x80u) {
    byte(v);
  } else if (v < 0x800u) {
    byte(0xC0u | (v >> 6));
    byte(0x80u | (v & 0x3Fu));
  } else if (v < 0x10000u) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    byte(0xE0u | (v >> 12));
    byte(0x80u | ((v >> 6) & 0x3Fu));
    byte(0x80u | (v & 0x3Fu));
  } else {
    byte(0xF0u | (v >> 18));
    byte(0x80u | ((v >> 12) & 0x3Fu));
    byte(0x80u | ((v >> 6) & 0x3Fu));
    byte(0x80u | (v & 0x3Fu));
  }
  return out;
}

void read_typed(TypedChars& chars, std::string& typed, const std::function<bool(char32_t)>& accepts,
                const std::function<void(const std::string&)>& commit, ecs::State<EditState>& edit_state, bool& skip) {
  for (const shell::ReceivedCharacter& event : chars.read()) {
    const char32_t c = event.character;
    if (c == kBackspace) {
      pop_char(typed);
    } else if (c == kEnter) {
      // The commit sees the text as typed so far and reports no result, so a refused input closes
      // the field too.
      commit(typed);
      (void)edit_state.replace(EditState::Outer);
      skip = false;
    } else if (accepts(c)) {
      typed += utf8(c);
    }
  }
}

}  // namespace tavrel::edit_node
