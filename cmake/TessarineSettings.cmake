# The program reads no configuration at run time: every address is fixed here, at build time.
# The defaults point at the local stand-in services (standin/), which serve all of them on one port.
set(TESSARINE_STANDIN_ORIGIN "https://localhost:8443" CACHE STRING "Origin of the local stand-in services")
set(TESSARINE_CATALOGUE_URL "${TESSARINE_STANDIN_ORIGIN}/catalogue/" CACHE STRING "Catalogue service base address")
set(TESSARINE_WEB_URL "${TESSARINE_STANDIN_ORIGIN}/web/" CACHE STRING "Web pages base address")
set(TESSARINE_CDN_URL "${TESSARINE_STANDIN_ORIGIN}/cdn/" CACHE STRING "Image CDN base address")
set(TESSARINE_TOKEN_URL "${TESSARINE_STANDIN_ORIGIN}/token/" CACHE STRING "Token service base address")
set(TESSARINE_GOOGLE_API_URL "${TESSARINE_STANDIN_ORIGIN}/google/" CACHE STRING "Google API base address")
set(TESSARINE_TELEGRAM_BOT_URL "${TESSARINE_STANDIN_ORIGIN}/bot/tessarine_bot" CACHE STRING "Telegram bot link")
set(TESSARINE_EXTRA_CA_FILE "${PROJECT_SOURCE_DIR}/standin/tls/ca.pem" CACHE FILEPATH
    "PEM certificate trusted as one more root (empty for none)")

foreach(base TESSARINE_CATALOGUE_URL TESSARINE_WEB_URL TESSARINE_CDN_URL TESSARINE_TOKEN_URL TESSARINE_GOOGLE_API_URL)
    if(NOT ${base} MATCHES "^https://.*/$")
        message(FATAL_ERROR "${base} must be an https address ending with a slash, not '${${base}}'")
    endif()
endforeach()
if(NOT TESSARINE_TELEGRAM_BOT_URL MATCHES "^https://")
    message(FATAL_ERROR "TESSARINE_TELEGRAM_BOT_URL must be an https address")
endif()

option(TESSARINE_EMBED_STANDIN_CA "Embed the local stand-in's CA even where an address is not on loopback" OFF)
include(StandinTrust)
tessarine_check_standin_trust("${TESSARINE_EXTRA_CA_FILE}" "${PROJECT_SOURCE_DIR}/standin/tls/ca.pem"
    "${TESSARINE_EMBED_STANDIN_CA}" "${TESSARINE_CATALOGUE_URL}" "${TESSARINE_WEB_URL}" "${TESSARINE_CDN_URL}"
    "${TESSARINE_TOKEN_URL}" "${TESSARINE_GOOGLE_API_URL}" "${TESSARINE_TELEGRAM_BOT_URL}")

set(TESSARINE_EXTRA_CA_PEM "")
if(TESSARINE_EXTRA_CA_FILE)
    if(NOT EXISTS "${TESSARINE_EXTRA_CA_FILE}")
        message(FATAL_ERROR "TESSARINE_EXTRA_CA_FILE '${TESSARINE_EXTRA_CA_FILE}' does not exist "
                            "(scripts/make-ca.sh makes the stand-in's CA)")
    endif()
    file(READ "${TESSARINE_EXTRA_CA_FILE}" TESSARINE_EXTRA_CA_PEM)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TESSARINE_EXTRA_CA_FILE}")
endif()

# tessarine_add_settings_library(<name>)
# A small library that defines Settings::builtIn() with the TESSARINE_* addresses as the caller's scope has them.
# Each program links exactly one: tessarine_settings (the cache variables above) or a test's own, so no build
# depends on which of two definitions the linker meets first.
function(tessarine_add_settings_library name)
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${name}")
    configure_file("${PROJECT_SOURCE_DIR}/platform/buildsettings.h.in" "${generated}/buildsettings.h" @ONLY)
    add_library(${name} STATIC "${PROJECT_SOURCE_DIR}/platform/builtinsettings.cpp")
    target_include_directories(${name} PRIVATE "${generated}")
    target_link_libraries(${name} PUBLIC tessarine_platform)
endfunction()
