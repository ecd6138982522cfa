# What docs/dependencies.dot and .png show: the libraries and the links between them. Made by
#   cmake -S . -B build/graph -DZQ_BUILD_TESTS=OFF -DZQ_BUILD_BENCH=OFF -DZQ_BUILD_EXAMPLES=OFF \
#     -DZQ_BUILD_GAME=OFF --graphviz=build/graph/zq.dot
# with the legend left out, and rendered with graphviz's dot -Tpng.
set(GRAPHVIZ_GRAPH_NAME "zq")
set(GRAPHVIZ_EXECUTABLES OFF)
set(GRAPHVIZ_GENERATE_PER_TARGET OFF)
set(GRAPHVIZ_GENERATE_DEPENDERS OFF)
set(GRAPHVIZ_IGNORE_TARGETS "^/usr/;^-")
