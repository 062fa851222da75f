# The folder-tree scan and entry moves on a long list.
korvalen_add_bench(filelist_bench ${CMAKE_CURRENT_LIST_DIR}/filelist_bench.cpp)
target_link_libraries(filelist_bench PRIVATE korvalen_filelist)
