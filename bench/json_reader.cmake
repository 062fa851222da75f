# Streamed reading and compact writing of large documents, and bad input that must stay linear.
korvalen_add_bench(json_reader_bench ${CMAKE_CURRENT_LIST_DIR}/json_reader_bench.cpp)
target_link_libraries(json_reader_bench PRIVATE korvalen_json)
