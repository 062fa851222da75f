// The lenient grammar's walk over objects and arrays, written once for every reader of it: what
// ends, continues or opens a container, and how a failed member or element ends it. A reader
// derives from it and supplies what each step does with what was read:
//   Watch()                   a step of the walk: a chance to report the position
//   ContinueTop()             true when the innermost container is finished (it calls
//                             ContinueObject or ContinueArray)
//   CloseFinished()           hands the finished container to its parent; true when the
//                             outermost one is done
//   MissingBrace(), MissingBracket()      the text ended inside an object or an array
//   ReadMemberKey()           reads a member's key
//   OpenMember(bool array), OpenElement(bool array)   a member's or element's value opens a
//                             container
//   MemberScalar(int c), ElementScalar(int c)   reads a scalar starting with `c`; false when it
//                             failed
//   ElementFailed()           an element failed: the array ends here
#pragma once

#include <cstdint>
#include <string_view>

#include "json/char_class.h"
#include "json/lexis.h"

// The grammar's smallest steps run between most characters: a call would cost more than they do.
#if defined(__GNUC__)
#define KORVALEN_GRAMMAR_INLINE [[gnu::always_inline]] inline
#else
#define KORVALEN_GRAMMAR_INLINE inline
#endif

namespace korvalen::json {

template <class CharT, class Reader>
class LenientGrammar {
 protected:
  void Start(std::basic_string_view<CharT> text, std::int64_t position) {
    text_ = text;
    length_ = static_cast<std::int64_t>(text.size());
    pos_ = position < 1 ? 1 : position;
  }

  // Runs until the outermost container is closed.
  void Walk() {
    Reader& reader = Self();
    for (;;) {
      if (!reader.ContinueTop()) continue;  // a child container was opened on top
      if (reader.CloseFinished()) return;
    }
  }

  // Reads members until the object ends (true) or a member's value opens a child (false).
  bool ContinueObject() {
    Reader& reader = Self();
    for (;;) {
      reader.Watch();
      SkipBlanks();
      const int c = Char();
      if (c == u'}') {
        ++pos_;
        return true;
      }
      if (c == u',' || c == u'[') return true;
      if (pos_ > length_) {
        reader.MissingBrace();
        return true;
      }
      reader.ReadMemberKey();
      pending_ = false;
      SkipBlanks();
      const int first = Char();
      if (first == u'{' || first == u'[') {
        reader.OpenMember(first == u'[');
        return false;
      }
      if (!reader.MemberScalar(first)) return true;
    }
  }

  // Reads elements until the array ends (true) or an element opens a child (false).
  bool ContinueArray() {
    Reader& reader = Self();
    for (;;) {
      reader.Watch();
      SkipBlanks();
      int c = Char();
      if (c == u']') {
        ++pos_;
        return true;
      }
      if (c == u',') {
        ++pos_;
        SkipBlanks();
      } else if (pos_ > length_) {
        reader.MissingBracket();
        return true;
      }
      pending_ = false;
      SkipBlanks();
      c = Char();
      if (c == u'{' || c == u'[') {
        reader.OpenElement(c == u'[');
        return false;
      }
      const std::int64_t start = pos_;
      const bool read = reader.ElementScalar(c);
      // A literal that did not match leaves the position; pass over its letters so that it is
      // reported once and the array goes on with what follows.
      if ((c == u't' || c == u'f' || c == u'n') && pos_ == start) {
        while (Within() && lexis::IsAsciiLetter(Char())) ++pos_;
      }
      if (!read) {
        reader.ElementFailed();
        return true;
      }
    }
  }

  // Runs of plain blanks leave the comment rules where they began: those rules are needed only
  // from a sign on.
  KORVALEN_GRAMMAR_INLINE void SkipBlanks() {
    // Most calls stand on a significant character already.
    constexpr auto kBlankOrSign = static_cast<CharClass>(kClassBlank | kClassCommentSign);
    if (!Within() || !HasClass(text_[static_cast<std::size_t>(pos_ - 1)], kBlankOrSign)) return;
    SkipBlankRun();
  }
  void SkipBlankRun() {
    while (Within() && HasClass(text_[static_cast<std::size_t>(pos_ - 1)], kClassBlank)) ++pos_;
    lexis::SkipBlanks(text_, pos_);
  }
  int Char() const {
    return Within() ? lexis::Code(text_[static_cast<std::size_t>(pos_ - 1)]) : -1;
  }
  bool Within() const { return pos_ >= 1 && pos_ <= length_; }

  std::basic_string_view<CharT> text_;
  std::int64_t length_ = 0;
  std::int64_t pos_ = 0;
  // A failure ends every enclosing container; cleared at each member and element.
  bool pending_ = false;

 private:
  Reader& Self() { return static_cast<Reader&>(*this); }
};

}  // namespace korvalen::json
