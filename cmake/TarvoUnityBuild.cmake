# Unity build: a target's sources are compiled in batches, one compile per batch. Most of a single
# file's compile is loading the precompiled Qt headers (gcc's set is 150-200 MB); a batch loads them
# once. Each batch is a generated file that includes its sources by paths relative to itself, so its
# text is the same in every clone whose build folder sits at the same place, and the compiler cache
# filled by one clone serves another (CMake's own unity build writes absolute paths).
#
# Left out of batches, and compiled on their own: sources with options of their own (definitions,
# options, include folders), which a batch would lose or spread to its neighbours, and sources that
# declare Qt classes themselves, which Qt's meta-object compiler must see as sources.
#
# Batches never span targets, and every target keeps its own include folders, so the layers' include
# rules hold as before. TARVO_UNITY_BUILD=OFF compiles each file on its own (with
# TARVO_PRECOMPILED_HEADERS=OFF, to check that each file includes what it uses).

option(TARVO_UNITY_BUILD "Compile each target's sources in batches" ON)
set(TARVO_UNITY_BATCH_SIZE 16 CACHE STRING "Most sources in one unity batch")

# tarvo_unity_build(<target>...): compile the targets' sources in batches.
function(tarvo_unity_build)
    if(NOT TARVO_UNITY_BUILD)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(batched "")
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.cpp$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
            if(NOT EXISTS "${path}")
                continue()
            endif()
            set(alone FALSE)
            foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES GENERATED)
                get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
                if(value)
                    set(alone TRUE)
                endif()
            endforeach()
            tarvo_declares_meta_objects("${path}" declares)
            if(alone OR declares)
                continue()
            endif()
            list(APPEND batched "${path}")
        endforeach()
        list(LENGTH batched count)
        if(count LESS 2)
            continue() # one file gains nothing from a batch
        endif()
        set(unity_dir "${binary_dir}/${target}_unity")
        set(batch "")
        set(index 0)
        set(in_batch 0)
        foreach(path IN LISTS batched)
            file(RELATIVE_PATH relative "${unity_dir}" "${path}")
            string(APPEND batch "#include \"${relative}\"\n")
            math(EXPR in_batch "${in_batch} + 1")
            if(in_batch EQUAL TARVO_UNITY_BATCH_SIZE)
                _tarvo_unity_write(${target} "${unity_dir}" ${index} "${batch}")
                math(EXPR index "${index} + 1")
                set(batch "")
                set(in_batch 0)
            endif()
        endforeach()
        if(in_batch GREATER 0)
            _tarvo_unity_write(${target} "${unity_dir}" ${index} "${batch}")
        endif()
        # The batched files stay in the target, for the meta-object compiler to find their headers,
        # but are no longer compiled on their own.
        set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
endfunction()

function(_tarvo_unity_write target unity_dir index batch)
    set(file "${unity_dir}/unity_${index}.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "// Compiles several of ${target}'s sources at once.\n${batch}")
    target_sources(${target} PRIVATE "${file}")
endfunction()
