#include "convert/paced_text_stream.h"

namespace korvalen {

TextView PacedTextStream::Pace(TextView text) {
  while (text.size() > room_) {
    if (room_ > 0) {
      out_.Write(text.substr(0, room_));
      text.remove_prefix(room_);
    }
    room_ = stretch_;
    keep_live_();
  }
  room_ -= text.size();
  return text;
}

void PacedTextStream::Write(TextView text) {
  const TextView rest = Pace(text);
  if (!rest.empty() || text.empty()) out_.Write(rest);
}

void PacedTextStream::WriteLine(TextView text) { out_.WriteLine(Pace(text)); }

}  // namespace korvalen
