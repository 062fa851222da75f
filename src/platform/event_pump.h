// Letting the window process its pending events in the middle of a long operation.
#pragma once

namespace korvalen {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // May run other event handlers; throws ShutdownRequested when the window has been closed.
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace korvalen
