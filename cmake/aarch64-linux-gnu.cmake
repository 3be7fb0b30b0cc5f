# Cross-builds for 64-bit ARM Linux with Debian's cross compiler (package g++-aarch64-linux-gnu),
# against Debian's own arm64 packages installed beside the host's through multiarch
# (dpkg --add-architecture arm64; apt-get install libutf8proc-dev:arm64 ...). Their libraries lie
# in /usr/lib/aarch64-linux-gnu, which the cross compiler searches itself, and the headers they
# share with the host's in /usr/include.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ZVEZDOLOV_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ZVEZDOLOV_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZVEZDOLOV_TRIPLE}-g++)
# Only the target's folder of each lib/: the host's /usr/lib/x86_64-linux-gnu is never searched.
set(CMAKE_LIBRARY_ARCHITECTURE ${ZVEZDOLOV_TRIPLE})

# The host's pkg-config would hand out the host's .pc files; Debian's cross pkg-config reads
# these folders for the triplet.
get_property(ZVEZDOLOV_IN_TRY_COMPILE GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT ZVEZDOLOV_IN_TRY_COMPILE)
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${ZVEZDOLOV_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# The tests run the arm64 programs here through qemu's user-mode emulator, which finds the dynamic
# loader and the libraries where Debian's arm64 packages put them, as on an ARM machine.
find_program(ZVEZDOLOV_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(ZVEZDOLOV_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZVEZDOLOV_QEMU})
endif()
