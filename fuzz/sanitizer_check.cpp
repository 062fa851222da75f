// Commits two deliberate faults on request. ctest expects the sanitizers' reports for them;
// if a build quietly lost its -fsanitize flags, this program would print "no report" instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Sizes and values come from the command line, so the compiler cannot see the fault coming.
int HeapOverflow(const char* arg) {
  const std::size_t size = std::strlen(arg);
  char* volatile block = new char[size];
  std::memcpy(block, arg, size);
  const char beyond = block[size];  // one past the end
  delete[] block;
  return beyond;
}

int SignedOverflow(const char* arg) {
  volatile int value = std::numeric_limits<int>::max() - static_cast<int>(std::strlen(arg)) + 1;
  value = value + static_cast<int>(std::strlen(arg));
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sanitizer_check heap-overflow|signed-overflow\n");
    return 2;
  }
  int result = 0;
  if (std::strcmp(argv[1], "heap-overflow") == 0) result = HeapOverflow(argv[1]);
  if (std::strcmp(argv[1], "signed-overflow") == 0) result = SignedOverflow(argv[1]);
  std::printf("no report (result %d)\n", result);
  return 0;
}
