# Runs one fuzz target for SECONDS over a fresh copy of its seed corpus: the seeds kept in the
# repository and those the build made (either folder may be missing).
#   cmake -DFUZZER=<program> -DSEEDS=<seed folder> -DMADE_SEEDS=<folder> -DWORK=<scratch folder>
#         -DSECONDS=3 -P RunBriefly.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB seeds ${SEEDS}/* ${MADE_SEEDS}/*)
if(NOT seeds)
  message(FATAL_ERROR "no seed corpus in ${SEEDS}")
endif()
file(COPY ${seeds} DESTINATION ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${status}); the input is in ${WORK}/artifacts")
endif()
