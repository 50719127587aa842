#!/bin/sh
# Compiler launcher that runs clang++ in place of the build's own compiler, so that one target of a
# gcc build is compiled and linked by clang. Usage: use_clang.sh <clang++> <compiler> <arguments...>
clang=$1
shift 2
exec "$clang" "$@"
