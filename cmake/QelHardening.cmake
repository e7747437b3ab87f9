# Debian's hardening for the builds players get (Release, RelWithDebInfo, MinSizeRel): the
# stack protector, FORTIFY, full RELRO with BIND_NOW, and position-independent programs.
# The flags come from dpkg-buildflags where it is installed, so the build gets what the
# distribution asks for now; the same flags are written out for machines without it. The
# build type keeps its own optimisation and debug flags. Debug builds go without (FORTIFY
# needs optimisation), and so do the sanitizer and fuzzer builds (they check the same calls).
option(QEL_HARDEN "Build with the distribution's hardening flags" ON)

set(QEL_HARDEN_COMPILE -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2)
set(QEL_HARDEN_LINK -Wl,-z,relro -Wl,-z,now)
find_program(QEL_DPKG_BUILDFLAGS dpkg-buildflags)
if(QEL_DPKG_BUILDFLAGS)
  function(qel_debian_flags name out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${QEL_DPKG_BUILDFLAGS} --get ${name}
                    OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    separate_arguments(flags UNIX_COMMAND "${text}")
    # Optimisation, debug information and the path map are the build type's business.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    if(NOT failed)
      set(${out} ${flags} PARENT_SCOPE)
    endif()
  endfunction()
  qel_debian_flags(CPPFLAGS cpp)
  qel_debian_flags(CXXFLAGS cxx)
  qel_debian_flags(LDFLAGS ld)
  if(DEFINED cxx AND DEFINED ld)
    set(QEL_HARDEN_COMPILE ${cpp} ${cxx})
    set(QEL_HARDEN_LINK ${ld})
  endif()
endif()

if(QEL_HARDEN AND NOT QEL_SANITIZE AND NOT QEL_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  set(qel_release_configs $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  target_compile_options(qel_options INTERFACE "$<${qel_release_configs}:${QEL_HARDEN_COMPILE}>")
  target_link_options(qel_options INTERFACE "$<${qel_release_configs}:${QEL_HARDEN_LINK}>")
endif()
