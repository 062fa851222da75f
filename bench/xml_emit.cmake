# The XML emission's hot path: the scanner over compact text and the document loop over a chunk.
korvalen_add_bench(xml_emit_bench ${CMAKE_CURRENT_LIST_DIR}/xml_emit_bench.cpp)
target_link_libraries(xml_emit_bench PRIVATE korvalen_convert)
