# Profile-guided optimisation of the conversion's libraries (GCC).
#
# With OSTRELL_PGO on, the build first makes a second, counting build of the command-line
# converter in <build>/profile-training/build (the same sources, every branch and call
# counted), lets it convert logs that ostrell-loggen writes there (cmake/ProfileTraining.cmake),
# and compiles the libraries on the conversion's path with what those conversions counted:
# the compiler then lays out and inlines the code for the paths that messages take. The
# counts are made again whenever the counting build changes, and the libraries follow them,
# so a build never uses counts of other sources. Code the training never ran is compiled as
# without counts (-fprofile-partial-training). The output of a conversion does not depend on
# it: only how fast the same code runs.
#
# The counts of an object lie beside it (<object>.gcda): the counting build writes them
# there, the training copies them to the same place below this build folder, where the
# compiler looks for them. The counting build itself configures this project with
# OSTRELL_PROFILE_GENERATE on.

option(OSTRELL_PROFILE_GENERATE
    "Internal: build the conversion's libraries counting (the training build of OSTRELL_PGO)" OFF)
mark_as_advanced(OSTRELL_PROFILE_GENERATE)

set(_ostrell_pgo_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT OSTRELL_SANITIZE AND NOT OSTRELL_PROFILE_GENERATE
   AND NOT CMAKE_CROSSCOMPILING AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(_ostrell_pgo_default ON)
endif()
option(OSTRELL_PGO
    "Optimise the conversion's libraries with the counts of training conversions (GCC; slower builds)"
    ${_ostrell_pgo_default})
if(OSTRELL_PGO AND OSTRELL_PROFILE_GENERATE)
    message(FATAL_ERROR "OSTRELL_PGO and OSTRELL_PROFILE_GENERATE exclude each other")
endif()
if(OSTRELL_PGO AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "OSTRELL_PGO needs GCC (configure with -DOSTRELL_PGO=OFF)")
endif()

set(OSTRELL_PROFILE_DIR ${CMAKE_BINARY_DIR}/profile-training)
set(OSTRELL_PROFILE_STAMP ${OSTRELL_PROFILE_DIR}/counts.stamp)

if(OSTRELL_PROFILE_GENERATE)
    # Whatever links the counting libraries also links the counters' runtime.
    add_link_options(-fprofile-generate)
elseif(OSTRELL_PGO)
    include(ExternalProject)
    set(_ostrell_training_build ${OSTRELL_PROFILE_DIR}/build)
    set(_ostrell_training_app ${_ostrell_training_build}/app)
    ExternalProject_Add(ostrell_profile_build
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${_ostrell_training_build}
        CMAKE_ARGS
            -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
            -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
            -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
            # The same code as here, so that the counts fit it.
            "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}"
            "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
            -DOSTRELL_PGO=OFF
            -DOSTRELL_PROFILE_GENERATE=ON
            -DOSTRELL_BUILD_GUI=OFF
            -DOSTRELL_BUILD_TESTS=OFF
            -DOSTRELL_BUILD_BENCH=OFF
            -DOSTRELL_BUILD_PYTHON=OFF
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
            --target ostrell-convert ostrell-loggen SampleFormatters ostrell_app_folder
        INSTALL_COMMAND ""
        # Its own build knows what changed; the training runs when its converter did.
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${_ostrell_training_app}/ostrell-convert ${_ostrell_training_app}/ostrell-loggen)
    add_custom_command(
        OUTPUT ${OSTRELL_PROFILE_STAMP}
        COMMAND ${CMAKE_COMMAND} -DOSTRELL_TRAINING_BUILD=${_ostrell_training_build}
                -DOSTRELL_TRAINING_LOGS=${OSTRELL_PROFILE_DIR}/logs
                -DOSTRELL_TRAINING_COUNTS_TO=${CMAKE_BINARY_DIR}
                -P ${CMAKE_SOURCE_DIR}/cmake/ProfileTraining.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${OSTRELL_PROFILE_STAMP}
        DEPENDS ostrell_profile_build ${_ostrell_training_app}/ostrell-convert
                ${_ostrell_training_app}/ostrell-loggen ${CMAKE_SOURCE_DIR}/cmake/ProfileTraining.cmake
        COMMENT "Converting the training logs for the profile-guided build"
        VERBATIM)
    add_custom_target(ostrell_profile DEPENDS ${OSTRELL_PROFILE_STAMP})
endif()

# Builds the target's objects counting (in the training build) or with the training's counts.
function(ostrell_optimise_with_profile)
    foreach(target IN LISTS ARGN)
        if(OSTRELL_PROFILE_GENERATE)
            target_compile_options(${target} PRIVATE -fprofile-generate -fprofile-update=prefer-atomic)
        elseif(OSTRELL_PGO)
            target_compile_options(${target} PRIVATE
                -fprofile-use
                -fprofile-partial-training
                # A source no training conversion reached has no counts.
                -Wno-missing-profile
                # Counts that do not fit a function (they always should) are told, and that
                # function is compiled without them, rather than failing the build.
                -Wno-error=coverage-mismatch)
            add_dependencies(${target} ostrell_profile)
            # Every object is compiled again with new counts.
            get_target_property(sources ${target} SOURCES)
            get_target_property(source_dir ${target} SOURCE_DIR)
            list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
            set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND
                         PROPERTY OBJECT_DEPENDS ${OSTRELL_PROFILE_STAMP})
        endif()
    endforeach()
endfunction()
