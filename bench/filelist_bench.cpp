/*
 * Benchmarks two file-list operations: scanning a generated folder tree on the real file system
 * for JSON files, and carrying one entry down a long list through an entry mover. The window and
 * view are stubs. The window aborts on any message or error report, so a run that raises one
 * crashes rather than being timed. The tree is built once before the timed loop and removed after
 * it.
 */
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "filelist/folder_scan.h"
#include "filelist/list_moves.h"

namespace korvalen {
namespace {

class QuietWindow : public WindowServices {
 public:
  // Any message box during a timed run ends the process, so an error path cannot pass for a fast
  // result.
  void ShowMessage(const Text&) override { std::abort(); }
  void ShowErrorReport(const Text&) override { std::abort(); }
  WindowPointer Pointer() const override { return WindowPointer::kDefault; }
  void SetPointer(WindowPointer) override {}
  void ProcessPendingEvents() override {}
};

// `breadth` subfolders per folder down to `depth` levels, two JSON files and a text file each.
void MakeTree(const std::string& folder, int breadth, int depth) {
  // Each folder gets two files matching "*.json" and one that does not, so half the work of the
  // filter is rejecting.
  for (const char* name : {"a.json", "b.json", "notes.txt"}) {
    std::ofstream(folder + "/" + name) << "{}";
  }
  if (depth == 0) return;
  for (int i = 0; i < breadth; ++i) {
    const std::string sub = folder + "/d" + std::to_string(i);
    mkdir(sub.c_str(), 0755);
    MakeTree(sub, breadth, depth - 1);
  }
}

void BM_ScanTree(benchmark::State& state) {
  char folder[] = "/tmp/korvalen-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // Depth is fixed at 3 and the argument sets the breadth: with 4 there are 1+4+16+64 = 85 folders
  // holding 170 JSON files, and with 8 there are 585 folders holding 1170.
  MakeTree(folder, static_cast<int>(state.range(0)), 3);
  QuietWindow window;
  std::size_t entries = 0;
  for (auto _ : state) {
    // Each iteration starts from a folder list holding only the root, with a trailing slash. The
    // next call fills it with subfolders, and the call after that searches every listed folder.
    FolderList folders{TextFromAscii(folder) + u"/"};
    GetSubDirectories2016(folders, true, NativeFileSystem(), window);
    FileList list;
    AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
    entries = static_cast<std::size_t>(list.EntryCount());
    benchmark::DoNotOptimize(entries);
  }
  // Reports the file count from the last iteration, which is the same in every iteration because
  // the tree does not change.
  state.counters["files"] = static_cast<double>(entries);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScanTree)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

class StillView : public ListView {
 public:
  void EnsureEntryVisible(int) override {}
  // Returning y as the entry index, with row height 1 and a very large client height, makes every
  // row visible and maps MouseMove(0, row) straight onto that row.
  std::optional<int> EntryAt(int, int y) const override { return y; }
  int ClientHeight() const override { return 1 << 30; }
  int RowHeight() const override { return 1; }
  void SetListPointer(ListPointer) override {}
  bool SetListPointerPicture(const Text&) override { return true; }
  void SetDragOutManual() override {}
};

// Carrying the first entry to the end of a long list, one row per mouse move.
void BM_MoveAcrossList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FileList list;
  for (int i = 0; i < count; ++i)
    list.AddEntry(Text(u"/data/file").append(NumberText(i)).append(u".json"));
  StillView view;
  QuietWindow window;
  EntryMover mover(list, view, window, u"/opt/korvalen");
  for (auto _ : state) {
    mover.MouseDown();
    mover.ItemClick(1);
    // One move per row, from 2 through count, so each iteration is count - 1 moves.
    for (int row = 2; row <= count; ++row) mover.MouseMove(0, row);
    mover.MouseUp();
  }
  // With 1000 entries this is 999 moves per iteration.
  state.SetItemsProcessed(state.iterations() * (count - 1));
}
BENCHMARK(BM_MoveAcrossList)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace korvalen

BENCHMARK_MAIN();
