# Runs the sample-catalogue generator in its small size and compares the result with the bundle's
# resources/Tarvo.json, which must be exactly what the generator writes.
execute_process(COMMAND "${GENERATOR}" --small --output "${OUTPUT}" RESULT_VARIABLE status ERROR_VARIABLE messages)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tarvo-catalogue-gen failed: ${messages}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${BUNDLED}" RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${BUNDLED} is not what the generator writes; rebuild the target tarvo_bundle_catalogue")
endif()
