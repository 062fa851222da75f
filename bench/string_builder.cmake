# Append throughput of the string builder and the speed of number parsing.
korvalen_add_bench(string_builder_bench ${CMAKE_CURRENT_LIST_DIR}/string_builder_bench.cpp)
target_link_libraries(string_builder_bench PRIVATE korvalen_json)
