# Sourced by the build scripts: caches kept outside the clone, so that a fresh clone on the same
# machine builds from warm caches. An entry's name carries the versions it was made from, so an
# upgrade makes a new entry rather than reusing a stale one. Expects $root, the clone.
#   ZVEZDOLOV_CACHE         the cache's folder (default $XDG_CACHE_HOME/zvezdolov, else
#                           ~/.cache/zvezdolov); remove it to start cold.
#   ZVEZDOLOV_CCACHE_DIR    the compiler's cache alone elsewhere (default ZVEZDOLOV_CACHE/ccache)
cache_root=${ZVEZDOLOV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zvezdolov}
mkdir -p "$cache_root"

# The compiler's cache. ccache keys each entry on the compiler and its arguments; paths inside
# the clone are made relative first, so that a clone in another folder hits the same entries.
export CCACHE_DIR=${ZVEZDOLOV_CCACHE_DIR:-$cache_root/ccache} CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# CMake arguments that put ccache in front of the compilers.
CCACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Prints the folder of the cache entry NAME, made when missing.
cache_dir() {
  mkdir -p "$cache_root/$1"
  echo "$cache_root/$1"
}

# The installed version of a Debian package, for naming cache entries.
package_version() {
  dpkg-query -W -f='${Version}' "$1"
}
