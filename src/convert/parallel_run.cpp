#include "convert/parallel_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// What the view answered before the workers started; the workers read only this.
struct ViewAnswers {
  int entry_count = 0;
  std::vector<Text> entries;
  std::vector<std::optional<RuntimeError>> entry_failures;
  std::vector<Text> subfolders;
  Text text1;
  bool option1 = false;
  bool option2 = false;
  Text text2;
  Text text3;
  bool check1 = false;
  XmlFormat format = XmlFormat::kClassic;
};

ViewAnswers AskView(ConversionView& view, int count) {
  ViewAnswers answers;
  answers.entry_count = view.EntryCount();
  for (int position = 1; position <= count; ++position) {
    std::optional<RuntimeError> failure;
    Text entry;
    try {
      entry = view.EntryText(position);
    } catch (const RuntimeError& error) {
      failure = error;
    }
    answers.entries.push_back(std::move(entry));
    answers.entry_failures.push_back(std::move(failure));
    answers.subfolders.push_back(view.OutputSubfolder(position));
  }
  answers.text1 = view.Text1Text();
  answers.option1 = view.Option1Selected();
  answers.option2 = view.Option2Selected();
  answers.text2 = view.Text2Text();
  answers.text3 = view.Text3Text();
  answers.check1 = view.Check1Ticked();
  answers.format = view.FormatChoice();
  return answers;
}

// One thing an entry did to its view, to be done to the real view in list order.
struct ViewEvent {
  enum class Kind { kCaption, kReport, kMessage, kReplacedCharacters, kFinished } kind;
  Text text;
  std::uint64_t count = 0;
  FileOutcome outcome;
};

// The view of one entry on a worker: answers from what the real view said, effects recorded.
// Progress values and pointers are left out: the real view shows the run's own progress.
class RecordingView final : public ConversionView {
 public:
  explicit RecordingView(const ViewAnswers& answers) : answers_(answers) {}

  int EntryCount() override { return answers_.entry_count; }
  Text EntryText(int position) override {
    const auto index = static_cast<std::size_t>(position - 1);
    if (position < 1 || index >= answers_.entries.size()) {
      Raise(kSubscriptOutOfRange);
    }
    if (answers_.entry_failures[index]) throw *answers_.entry_failures[index];
    return answers_.entries[index];
  }
  Text Text1Text() override { return answers_.text1; }
  bool Option1Selected() override { return answers_.option1; }
  bool Option2Selected() override { return answers_.option2; }
  Text Text2Text() override { return answers_.text2; }
  Text Text3Text() override { return answers_.text3; }
  bool Check1Ticked() override { return answers_.check1; }
  XmlFormat FormatChoice() override { return answers_.format; }
  Text OutputSubfolder(int position) override {
    const auto index = static_cast<std::size_t>(position - 1);
    return position >= 1 && index < answers_.subfolders.size() ? answers_.subfolders[index]
                                                               : Text();
  }

  void NoteReplacedCharacters(const Text& input_path, std::uint64_t count) override {
    events_.push_back({ViewEvent::Kind::kReplacedCharacters, input_path, count, {}});
  }
  void SetProgressValue(int /*percent*/) override {}
  void SetProgressCaption(const Text& caption) override {
    events_.push_back({ViewEvent::Kind::kCaption, caption, 0, {}});
  }
  void FileFinished(const FileOutcome& outcome) override {
    events_.push_back({ViewEvent::Kind::kFinished, {}, 0, outcome});
  }
  void ShowMessage(const Text& text) override {
    events_.push_back({ViewEvent::Kind::kMessage, text, 0, {}});
  }
  void ShowErrorReport(const Text& report) override {
    events_.push_back({ViewEvent::Kind::kReport, report, 0, {}});
  }
  WindowPointer Pointer() const override { return pointer_; }
  void SetPointer(WindowPointer pointer) override { pointer_ = pointer; }
  void ProcessPendingEvents() override {}

  std::vector<ViewEvent> TakeEvents() { return std::move(events_); }

 private:
  const ViewAnswers& answers_;
  std::vector<ViewEvent> events_;
  WindowPointer pointer_ = WindowPointer::kDefault;
};

void Replay(const std::vector<ViewEvent>& events, ConversionView& view) {
  for (const ViewEvent& event : events) {
    switch (event.kind) {
      case ViewEvent::Kind::kCaption:
        view.SetProgressCaption(event.text);
        break;
      case ViewEvent::Kind::kReport:
        view.ShowErrorReport(event.text);
        break;
      case ViewEvent::Kind::kMessage:
        view.ShowMessage(event.text);
        break;
      case ViewEvent::Kind::kReplacedCharacters:
        view.NoteReplacedCharacters(event.text, event.count);
        break;
      case ViewEvent::Kind::kFinished:
        view.FileFinished(event.outcome);
        break;
    }
  }
}

// Opens the view's batch at the first of a run of ready entries and closes it before the
// calling thread waits, or leaves.
class ViewBatch {
 public:
  explicit ViewBatch(ConversionView& view) : view_(view) {}
  ~ViewBatch() { End(); }
  ViewBatch(const ViewBatch&) = delete;
  ViewBatch& operator=(const ViewBatch&) = delete;
  void Begin() {
    if (open_) return;
    view_.BeginBatch();
    open_ = true;
  }
  bool open() const { return open_; }
  void End() {
    if (!open_) return;
    open_ = false;
    view_.EndBatch();
  }

 private:
  ConversionView& view_;
  bool open_ = false;
};

// The shared clock read by one thread at a time; sleeps are left to the clock itself, so that
// pausing workers do not wait for one another.
class SerialClock final : public Clock {
 public:
  explicit SerialClock(Clock& clock) : clock_(clock) {}
  double SecondsSinceMidnight() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return clock_.SecondsSinceMidnight();
  }
  double MonotonicSeconds() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return clock_.MonotonicSeconds();
  }
  void Sleep(double seconds) override { clock_.Sleep(seconds); }

 private:
  Clock& clock_;
  std::mutex mutex_;
};

// An entry's recorded effects, once a worker has converted it.
struct Finished {
  std::vector<ViewEvent> events;
  std::exception_ptr error;  // anything the conversion did not report itself
  bool ready = false;
};

class ParallelRun {
 public:
  ParallelRun(Converter& run, ConversionView& view, Clock& clock, ErrorTrap& run_trap, int count,
              Text root_tag, Text array_tag)
      : run_(run),
        view_(view),
        clock_(clock),
        location_(run_trap.location()),
        count_(count),
        root_tag_(std::move(root_tag)),
        array_tag_(std::move(array_tag)),
        answers_(AskView(view, count)),
        finished_(static_cast<std::size_t>(count)) {}

  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  ~ParallelRun() {
    stop_ = true;
    CloseDecisions();
    for (std::thread& worker : workers_) worker.join();
  }

  // Converts the entries whose refusals can be decided up front on `jobs` threads, the calling
  // thread deciding them while the workers start on the first; returns the first entry left to
  // convert in order (count + 1 when none is).
  int Run(int jobs) {
    for (int i = 0; i < jobs; ++i) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // the threads already started will do
      }
    }
    const int undecided = run_.DecideRefusals(count_, [this](int position) { Publish(position); });
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      end_ = undecided - 1;
    }
    CloseDecisions();
    if (workers_.empty()) Work();
    ViewBatch batch(view_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (replayed_ < end_) {
      Finished& next = finished_[static_cast<std::size_t>(replayed_)];
      if (!next.ready) {
        if (batch.open()) {
          lock.unlock();
          batch.End();
          lock.lock();
          continue;
        }
        if (ready_.wait_for(lock, kReplayInterval) == std::cv_status::timeout) {
          lock.unlock();
          view_.ProcessPendingEvents();
          lock.lock();
        }
        continue;
      }
      Finished done = std::move(next);
      ++replayed_;
      lock.unlock();
      // The entries ready in order are shown together: one write for a batch of small files.
      batch.Begin();
      Replay(done.events, view_);
      if (done.error) {
        stop_ = true;
        std::rethrow_exception(done.error);
      }
      lock.lock();
    }
    return undecided;
  }

 private:
  // Waking the calling thread for every small file would cost the workers' cores a switch per
  // file: it is woken once a batch is ready in order, and looks by itself now and then.
  static constexpr int kReplayBatch = 32;
  static constexpr std::chrono::milliseconds kReplayInterval{50};

  // The entry at `position` may convert from now on.
  void Publish(int position) {
    const std::lock_guard<std::mutex> lock(decided_mutex_);
    published_ = position;
    if (waiting_ > 0) decided_.notify_all();
  }

  // No more entries will be decided.
  void CloseDecisions() {
    const std::lock_guard<std::mutex> lock(decided_mutex_);
    closed_ = true;
    decided_.notify_all();
  }

  // Waits until the entry at `position` is decided; false when it never will be.
  bool AwaitDecision(int position) {
    std::unique_lock<std::mutex> lock(decided_mutex_);
    if (published_ < position && !closed_) {
      ++waiting_;
      decided_.wait(lock, [&] { return published_ >= position || closed_; });
      --waiting_;
    }
    return published_ >= position;
  }

  void Work() {
    while (!stop_) {
      const int position = next_.fetch_add(1);
      if (position > count_ || !AwaitDecision(position)) return;
      RecordingView recording(answers_);
      std::exception_ptr error;
      try {
        Converter converter(run_, recording, clock_);
        ErrorTrap trap(recording, location_);
        converter.ConvertOne(trap, position, root_tag_, array_tag_);
      } catch (...) {
        error = std::current_exception();
      }
      bool wake = false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        Finished& done = finished_[static_cast<std::size_t>(position - 1)];
        done.events = recording.TakeEvents();
        done.error = error;
        done.ready = true;
        ++finished_count_;
        wake = replayed_ < end_ && finished_[static_cast<std::size_t>(replayed_)].ready &&
               (finished_count_ - replayed_ >= kReplayBatch || finished_count_ == end_ ||
                error != nullptr);
      }
      if (wake) ready_.notify_all();
    }
  }

  Converter& run_;
  ConversionView& view_;
  SerialClock clock_;
  const Text location_;
  const int count_;
  const Text root_tag_;
  const Text array_tag_;
  const ViewAnswers answers_;

  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Finished> finished_;  // by position - 1, guarded by mutex_
  int finished_count_ = 0;          // guarded by mutex_
  int replayed_ = 0;                // entries replayed so far; guarded by mutex_
  int end_ = count_;                // the last entry converted here; guarded by mutex_
  std::mutex decided_mutex_;
  std::condition_variable decided_;
  int published_ = 0;    // the entries decided so far; guarded by decided_mutex_
  bool closed_ = false;  // guarded by decided_mutex_
  int waiting_ = 0;      // workers waiting for a decision; guarded by decided_mutex_
  std::atomic<int> next_{1};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> workers_;
};

}  // namespace

Converter::EntryRunner ParallelEntries(ConversionView& view, Clock& clock, int jobs) {
  return [&view, &clock, jobs](Converter& run, ErrorTrap& run_trap, int count, const Text& root_tag,
                               const Text& array_tag) {
    const int threads = std::min({jobs, count, kMostJobs});
    int in_order = 1;
    if (threads > 1) {
      ParallelRun parallel(run, view, clock, run_trap, count, root_tag, array_tag);
      in_order = parallel.Run(threads);
    }
    for (int position = in_order; position <= count; ++position) {
      run.ConvertOne(run_trap, position, root_tag, array_tag);
    }
  };
}

}  // namespace korvalen
