# Reading an input file into Windows-1252 chunks, through the real file system.
korvalen_add_bench(text_input_bench ${CMAKE_CURRENT_LIST_DIR}/text_input_bench.cpp)
target_link_libraries(text_input_bench PRIVATE korvalen_convert)
