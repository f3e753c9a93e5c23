# Profile-guided optimisation of the program with GCC: a second build of
# it, in <build>/profiling, instrumented, is run on a generated program of
# typical lines and on one of long lines (scripts/profile_runs.sh); the
# counts of those runs guide the optimised build of wordswap_core and the
# program. Everything follows from the sources: a change rebuilds the
# instrumented program, runs it again and rebuilds what uses the counts.
#
#   wordswap_profile_guided()   in the optimised build
#   wordswap_profile_generate() in the instrumented build

set(WORDSWAP_PROFILE_DIR "" CACHE PATH "internal: where the instrumented build writes its counts")

function(wordswap_profile_generate)
  foreach(target wordswap_core wordswap)
    target_compile_options(${target} PRIVATE -fprofile-generate=${WORDSWAP_PROFILE_DIR}
                           -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  endforeach()
  # Whatever links the instrumented code links the counting library.
  target_link_options(wordswap_core INTERFACE -fprofile-generate=${WORDSWAP_PROFILE_DIR})
endfunction()

function(wordswap_profile_guided core_sources)
  include(ExternalProject)
  set(profiling ${CMAKE_BINARY_DIR}/profiling)
  set(counts ${CMAKE_BINARY_DIR}/profile)
  set(stamp ${CMAKE_BINARY_DIR}/profile.stamp)
  # Built as this build is, so that the counts fit its code.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(same_build -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                 "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}" "-DCMAKE_CXX_FLAGS_${config}=${CMAKE_CXX_FLAGS_${config}}")
  foreach(setting CMAKE_TOOLCHAIN_FILE CMAKE_CXX_COMPILER_LAUNCHER CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    if(DEFINED ${setting})
      list(APPEND same_build "-D${setting}=${${setting}}")
    endif()
  endforeach()
  ExternalProject_Add(wordswap_profiling
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${profiling}
    CMAKE_ARGS ${same_build} -DWORDSWAP_TESTS=OFF -DWORDSWAP_PROFILE_DIR=${counts}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${profiling} --target wordswap sample_tables bench_data
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${profiling}/wordswap)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/profile_runs.sh ${profiling} ${counts} ${CMAKE_BINARY_DIR}/profile-runs
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS wordswap_profiling ${profiling}/wordswap ${PROJECT_SOURCE_DIR}/scripts/profile_runs.sh
    COMMENT "Running the instrumented wordswap for its profile"
    VERBATIM)
  add_custom_target(wordswap_profile DEPENDS ${stamp})
  foreach(target wordswap_core wordswap)
    add_dependencies(${target} wordswap_profile)
    # Code the runs never reach is optimised as usual; files whose code the
    # program does not link have no counts; counts that do not fit a
    # function (a flag this build has and the instrumented one lacks) cost
    # only its guidance, with a warning, not the build.
    target_compile_options(${target} PRIVATE -fprofile-use=${counts} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                           -fprofile-partial-training -Wno-missing-profile -Wno-error=coverage-mismatch)
  endforeach()
  set_property(SOURCE ${core_sources} ${PROJECT_SOURCE_DIR}/src/frontend/main.cpp APPEND PROPERTY OBJECT_DEPENDS ${stamp})
endfunction()
