#!/usr/bin/env bash
# Compiler launcher for the targets that make a precompiled header with clang.
# Usage: pch-checksum.sh <source folder> <compiler command and arguments...>
#
# clang writes the build folder's absolute path, and hashes of it, into a precompiled header, so the
# same header set made in two clones gives two different files. The compiler cache keys every object
# that uses the set by that file, and a second clone would miss on all of them. After the compile,
# this writes "<output>.pch.sum" beside the set: a checksum of what the set was made from (the
# compiler, its arguments and every header it read, with the source and build folders named by
# placeholders). With pch_external_checksum (scripts/build.sh turns it on) the cache keys on that
# file instead, which is the same in every clone and changes whenever any input does.
set -euo pipefail
source_dir=$1
shift
"$@"

output="" depfile="" compiler=""
previous=""
for argument in "$@"; do
    case "$previous" in
        -o) output=$argument ;;
        -MF) depfile=$argument ;;
    esac
    if [ -z "$compiler" ] && [[ "$argument" != *ccache ]]; then
        compiler=$argument
    fi
    previous=$argument
done
case "$output" in
    *.pch) ;;
    *) exit 0 ;;
esac
[ -n "$depfile" ] && [ -f "$depfile" ] || {
    # Without the list of headers read, no checksum can stand for the set: the cache hashes the set.
    rm -f "$output.sum"
    exit 0
}

export TARVO_PCH_BUILD_DIR=$PWD TARVO_PCH_SOURCE_DIR=$source_dir
placeholders() {
    perl -pe 's/\Q$ENV{TARVO_PCH_BUILD_DIR}\E/\@BUILD\@/g; s/\Q$ENV{TARVO_PCH_SOURCE_DIR}\E/\@SOURCE\@/g'
}
{
    "$compiler" --version
    printf '%s\n' "$@" | placeholders
    # The dependency file: "output: header header \<newline> header ...".
    sed -e 's/\\$//' "$depfile" | tr -s ' \t' '\n\n' | sed -e '1d' -e '/^$/d' | sort -u |
        xargs -r -d '\n' sha256sum -- | placeholders
} | sha256sum | cut -d' ' -f1 > "$output.sum.tmp"
mv "$output.sum.tmp" "$output.sum"
