#!/usr/bin/env bash
# Runs every compile through the compiler cache, so that one clone's cache entries serve another
# and a precompiled header set costs the cache nothing to check.
# Usage: compile-launcher.sh <source folder> <ccache> <compiler> <arguments...>
#
# - clang is handed its precompiled set as "-Xclang <absolute path>", which the cache cannot make
#   relative as it does gcc's "-include <path>"; such a path inside the build folder is passed
#   relative to it (every compile runs in the build folder).
# - A precompiled set is 150-200 MB, and the cache would hash it for every file that uses it, twice
#   the time of a cache miss's own compile. After a set is made, "<set>.sum" is written beside it: a
#   checksum of the compiler, its arguments and every header the set was made from, with the source
#   and build folders named by placeholders. With pch_external_checksum (scripts/build.sh turns it
#   on) the cache hashes that file instead; it changes whenever any input of the set does, and is
#   the same in every clone (clang's set itself names the build folder, so it is not, and is never
#   taken from the cache).
set -euo pipefail
export LC_ALL=C
source_dir=$1
build_dir=$PWD
shift

arguments=()
output="" depfile="" previous=""
for argument in "$@"; do
    if [ "$previous" = -Xclang ] && [[ "$argument" == "$build_dir"/* ]]; then
        argument=${argument#"$build_dir"/}
    fi
    case "$previous" in
        -o) output=$argument ;;
        -MF) depfile=$argument ;;
    esac
    arguments+=("$argument")
    previous=$argument
done

case "$output" in
    *.pch | *.gch) ;;
    *) exec "${arguments[@]}" ;;
esac

rm -f "$output.sum"
case "$output" in
    # clang's set records the absolute paths of the headers it was made from and checks them when it
    # is loaded: a set the cache made in another clone names that clone's folders and fails once they
    # are gone. Such a set is made here, every time, without the cache (a few seconds each).
    *.pch) "${arguments[@]:1}" ;;
    *) "${arguments[@]}" ;;
esac
# Without the list of headers read, no checksum can stand for the set, and the cache hashes the set.
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0

export TARVO_BUILD_DIR=$build_dir TARVO_SOURCE_DIR=$source_dir
placeholders() {
    perl -pe 's/\Q$ENV{TARVO_BUILD_DIR}\E/\@BUILD\@/g; s/\Q$ENV{TARVO_SOURCE_DIR}\E/\@SOURCE\@/g'
}
# The files a dependency file names, one a line. It is in make's syntax, "<output>: <file> <file>
# \<newline> <file> ...", where a blank inside a name is written "\ " (a checkout or build folder
# whose path has a space), "#" is "\#" and "$" is "$$".
dependencies() {
    perl -0777 -ne '
        s/\\\n/ /g;
        s/^(?:\\.|[^:\\])*:(?=\s)//;
        for (/(?:\\.|\S)+/g) {
            s/\$\$/\$/g;
            s/\\([ \t#])/$1/g;
            print "$_\n";
        }' "$1"
}
compiler=$2
{
    "$compiler" --version
    printf '%s\n' "${arguments[@]:2}" | placeholders
    dependencies "$depfile" | sort -u | xargs -r -d '\n' sha256sum -- | placeholders
} | sha256sum | cut -d' ' -f1 > "$output.sum.tmp"
mv "$output.sum.tmp" "$output.sum"
