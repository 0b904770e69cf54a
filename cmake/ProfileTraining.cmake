# The training conversions of the profile-guided build (cmake/ProfileGuidedBuild.cmake), run
# as a script:
#   cmake -DOSTRELL_TRAINING_BUILD=<the counting build's folder>
#         -DOSTRELL_TRAINING_LOGS=<a folder for the logs>
#         -DOSTRELL_TRAINING_COUNTS_TO=<the build folder that compiles with the counts>
#         -P ProfileTraining.cmake
# Writes two logs with ostrell-loggen and converts them with the counting ostrell-convert in
# the ways conversions usually go: every parameter of the sample catalogue and every other
# one, each reference, the tidy dialect, a log small enough for one thread and one large enough
# for the threaded paths. The counts, made anew beside the counting build's objects, are then
# copied to the same places below the other build folder; the logs are removed.
foreach(var OSTRELL_TRAINING_BUILD OSTRELL_TRAINING_LOGS OSTRELL_TRAINING_COUNTS_TO)
    if(NOT ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()
set(build ${OSTRELL_TRAINING_BUILD})
set(app ${build}/app)
set(logs ${OSTRELL_TRAINING_LOGS})
file(GLOB_RECURSE old_counts ${build}/*.gcda)
if(old_counts)
    file(REMOVE ${old_counts})
endif()
file(REMOVE_RECURSE ${logs})
file(MAKE_DIRECTORY ${logs})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "training step failed (${result}): ${command}\n${out}")
    endif()
endfunction()

# Below the size from which a log is converted on several threads, and well above it.
run(${app}/ostrell-loggen --app-dir ${app} --messages 100000 --seed 7 -o ${logs}/small.qlg)
run(${app}/ostrell-loggen --app-dir ${app} --messages 400000 --seed 8 -o ${logs}/large.qlg)

# Every parameter's entry: the text after the tab of each line of --list.
execute_process(COMMAND ${app}/ostrell-convert --app-dir ${app} --list
                RESULT_VARIABLE result OUTPUT_VARIABLE tree ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ostrell-convert --list failed: ${error}")
endif()
string(REPLACE "\n" ";" lines "${tree}")
set(all_params)
set(every_other_param)
set(index 0)
foreach(line IN LISTS lines)
    if(line MATCHES "\t(.+)$")
        list(APPEND all_params -p "${CMAKE_MATCH_1}")
        math(EXPR odd "${index} % 2")
        if(odd EQUAL 0)
            list(APPEND every_other_param -p "${CMAKE_MATCH_1}")
        endif()
        math(EXPR index "${index} + 1")
    endif()
endforeach()
if(NOT all_params)
    message(FATAL_ERROR "the training catalogue lists no parameter")
endif()

set(convert ${app}/ostrell-convert --app-dir ${app} --quiet --overwrite)
foreach(reference "Message Index" "UE Time Stamp (Fast)" "UE Time Stamp (Slow)"
                  "UE Time Stamp (Marroq)" "UE Time Stamp (Ticks)" "SFN (Diag Counter)")
    run(${convert} ${all_params} --reference ${reference} -o ${logs}/small.csv ${logs}/small.qlg)
endforeach()
run(${convert} ${every_other_param} --reference "UE Time Stamp (Fast)" -o ${logs}/small.csv
    ${logs}/small.qlg)
run(${convert} ${all_params} --dialect tidy -o ${logs}/small.csv ${logs}/small.qlg)
foreach(params all_params every_other_param)
    run(${convert} ${${params}} --reference "UE Time Stamp (Fast)" -o ${logs}/large.csv
        ${logs}/large.qlg)
endforeach()

file(GLOB_RECURSE made RELATIVE ${build} ${build}/*.gcda)
if(NOT made)
    message(FATAL_ERROR "the training conversions left no counts in ${build}")
endif()
foreach(count IN LISTS made)
    get_filename_component(folder ${OSTRELL_TRAINING_COUNTS_TO}/${count} DIRECTORY)
    file(COPY ${build}/${count} DESTINATION ${folder})
endforeach()
file(REMOVE_RECURSE ${logs})
