# Runs a fuzzer for a bounded number of inputs (RUNS, 500000 unless given)
# of at most MAX_LEN bytes (300 unless given). Every run starts again from
# the seeds alone, so with the fixed -seed a failing run fails the same way
# when repeated.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SEEDS}/" DESTINATION "${WORK}")
get_filename_component(artifacts "${WORK}" DIRECTORY)
get_filename_component(name "${FUZZER}" NAME)
if(NOT DEFINED RUNS)
    set(RUNS 500000)
endif()
if(NOT DEFINED MAX_LEN)
    set(MAX_LEN 300)
endif()
execute_process(COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} -artifact_prefix=${artifacts}/ "${WORK}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} failed (${status}); replay the failing input with: ${FUZZER} ${artifacts}/crash-*")
endif()
