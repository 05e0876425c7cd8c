# Lays out the application bundle in the build tree:
#   Tarvo.app/Contents/Info.plist      generated here, at configure time
#   Tarvo.app/Contents/Resources/      every file of resources/, copied at build time
#   Tarvo.app/Contents/MacOS/          the programs (added by their own folders)
#
# Secrets come from the property list named by -DTARVO_SECRETS. Without one, random development
# secrets are generated once into the build tree (dev-secrets.plist), where devserver reads them too.
# Secrets are never committed and never compiled into a binary: they live only in Info.plist.

set(TARVO_SECRETS "" CACHE FILEPATH "Property list holding the build's secret keys (empty: development secrets)")
set(TARVO_BUNDLE_DIR "${CMAKE_BINARY_DIR}/Tarvo.app" CACHE INTERNAL "The application bundle in the build tree")
set(TARVO_DEV_SECRETS "${CMAKE_BINARY_DIR}/dev-secrets.plist" CACHE INTERNAL "Generated development secrets")

set(_tarvo_secret_keys
    APP_CENTER_SECRET_KEY QRT_CLIENT_ID QRT_CLIENT_SECRET SALT_TARVO SALT_TARVO_PRO UNI_SPE
    MIXPANEL_DEBUG MIXPANEL_LIVE TUNNEL_SECRET_SHARED_KEY VECTOR_KEY IV_KEY)

function(_tarvo_random out length alphabet)
    string(RANDOM LENGTH ${length} ALPHABET "${alphabet}" value)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(_tarvo_write_dev_secrets path)
    set(alnum "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
    set(hex "0123456789abcdef")
    _tarvo_random(app_center 32 "${alnum}")
    # The token service issues a client id in UUID form and a secret of 64 lower-case hex digits.
    _tarvo_random(id_hex 32 "${hex}")
    string(SUBSTRING "${id_hex}" 0 8 p1)
    string(SUBSTRING "${id_hex}" 8 4 p2)
    string(SUBSTRING "${id_hex}" 12 4 p3)
    string(SUBSTRING "${id_hex}" 16 4 p4)
    string(SUBSTRING "${id_hex}" 20 12 p5)
    set(client_id "${p1}-${p2}-${p3}-${p4}-${p5}")
    _tarvo_random(client_secret 64 "${hex}")
    _tarvo_random(salt 24 "${alnum}")
    _tarvo_random(salt_pro 24 "${alnum}")
    _tarvo_random(uni_spe 16 "${alnum}")
    _tarvo_random(mixpanel_debug 32 "${hex}")
    _tarvo_random(mixpanel_live 32 "${hex}")
    _tarvo_random(tunnel_secret 32 "${alnum}")
    _tarvo_random(vector_key 32 "${hex}")
    _tarvo_random(iv_key 24 "${hex}")
    file(WRITE "${path}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
	<key>APP_CENTER_SECRET_KEY</key>
	<string>${app_center}</string>
	<key>QRT_CLIENT_ID</key>
	<string>${client_id}</string>
	<key>QRT_CLIENT_SECRET</key>
	<string>${client_secret}</string>
	<key>SALT_TARVO</key>
	<string>${salt}</string>
	<key>SALT_TARVO_PRO</key>
	<string>${salt_pro}</string>
	<key>UNI_SPE</key>
	<string>${uni_spe}</string>
	<key>MIXPANEL_DEBUG</key>
	<string>${mixpanel_debug}</string>
	<key>MIXPANEL_LIVE</key>
	<string>${mixpanel_live}</string>
	<key>TUNNEL_SECRET_SHARED_KEY</key>
	<string>${tunnel_secret}</string>
	<key>VECTOR_KEY</key>
	<string>${vector_key}</string>
	<key>IV_KEY</key>
	<string>${iv_key}</string>
</dict>
</plist>
")
endfunction()

if(TARVO_SECRETS)
    set(_tarvo_secrets_file "${TARVO_SECRETS}")
else()
    if(NOT EXISTS "${TARVO_DEV_SECRETS}")
        _tarvo_write_dev_secrets("${TARVO_DEV_SECRETS}")
        message(STATUS "Generated development secrets in ${TARVO_DEV_SECRETS}")
    endif()
    set(_tarvo_secrets_file "${TARVO_DEV_SECRETS}")
endif()
if(NOT EXISTS "${_tarvo_secrets_file}")
    message(FATAL_ERROR "TARVO_SECRETS names a file that does not exist: ${_tarvo_secrets_file}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_tarvo_secrets_file}")

file(READ "${_tarvo_secrets_file}" _tarvo_secrets_text)
if(NOT _tarvo_secrets_text MATCHES "<dict>(.*)</dict>")
    message(FATAL_ERROR "The secrets file is not an XML property list with a dictionary: ${_tarvo_secrets_file}")
endif()
set(TARVO_SECRET_ENTRIES "${CMAKE_MATCH_1}")
foreach(key IN LISTS _tarvo_secret_keys)
    if(NOT TARVO_SECRET_ENTRIES MATCHES "<key>${key}</key>[ \t\r\n]*<string>")
        message(FATAL_ERROR "The secrets file lacks the text key ${key}: ${_tarvo_secrets_file}")
    endif()
endforeach()

set(TARVO_SHORT_VERSION "${PROJECT_VERSION}")
set(TARVO_BUILD_NUMBER "1" CACHE STRING "CFBundleVersion of the bundle")
# The service addresses: devserver's ports, where ./run.sh serves them.
set(TARVO_PRIMARY_BASE_URL "http://127.0.0.1:8787/api/")
set(TARVO_SECONDARY_BASE_URL "http://127.0.0.1:8788/api/")
set(TARVO_SERVICE_ORIGIN "http://127.0.0.1:8787")
configure_file("${CMAKE_SOURCE_DIR}/cmake/Info.plist.in" "${TARVO_BUNDLE_DIR}/Contents/Info.plist" @ONLY)

# The bundle that test programs start on: the build's bundle (its programs, plug-ins and resources,
# linked) with an Info.plist of its own whose service addresses are all at loopback port 9, which no
# program of ours ever serves. A test points the endpoint registry at a devserver of its own; any
# request that still goes to the defaults (a late retry, a test that forgot) is refused there instead
# of reaching the devserver of a ./run.sh on the same machine. Port 9: below 1024, so no unprivileged
# program takes it; outside the range the system hands out for port 0, which is how every devserver
# and test server of the suite listens; and the discard service it is assigned to is no part of a
# development machine (were it there, it would answer nothing).
set(TARVO_TEST_BUNDLE_DIR "${CMAKE_BINARY_DIR}/tests/Tarvo.app" CACHE INTERNAL
    "The bundle test programs start on: the application bundle with unserved service addresses")
set(TARVO_PRIMARY_BASE_URL "http://127.0.0.1:9/primary/api/")
set(TARVO_SECONDARY_BASE_URL "http://127.0.0.1:9/secondary/api/")
set(TARVO_SERVICE_ORIGIN "http://127.0.0.1:9")
configure_file("${CMAKE_SOURCE_DIR}/cmake/Info.plist.in" "${TARVO_TEST_BUNDLE_DIR}/Contents/Info.plist" @ONLY)
file(RELATIVE_PATH _tarvo_contents "${TARVO_TEST_BUNDLE_DIR}/Contents" "${TARVO_BUNDLE_DIR}/Contents")
foreach(_part IN ITEMS MacOS Library PlugIns Resources)
    file(CREATE_LINK "${_tarvo_contents}/${_part}" "${TARVO_TEST_BUNDLE_DIR}/Contents/${_part}" SYMBOLIC)
endforeach()
unset(TARVO_PRIMARY_BASE_URL)
unset(TARVO_SECONDARY_BASE_URL)
unset(TARVO_SERVICE_ORIGIN)
unset(TARVO_SECRET_ENTRIES)
unset(_tarvo_secrets_text)

# Bundle resources are read from disk at run time, so a deployment can replace them.
# Sub-folders (icons/, ...) keep their place below Contents/Resources/.
file(GLOB_RECURSE _tarvo_resources CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/resources"
     "${CMAKE_SOURCE_DIR}/resources/*")
set(_tarvo_resource_outputs "")
foreach(relative IN LISTS _tarvo_resources)
    set(src "${CMAKE_SOURCE_DIR}/resources/${relative}")
    set(dst "${TARVO_BUNDLE_DIR}/Contents/Resources/${relative}")
    add_custom_command(OUTPUT "${dst}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${dst}"
                       DEPENDS "${src}" VERBATIM)
    list(APPEND _tarvo_resource_outputs "${dst}")
endforeach()
add_custom_target(tarvo_bundle_resources ALL DEPENDS ${_tarvo_resource_outputs})
