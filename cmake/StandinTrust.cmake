# Whether the https address `url` names this machine's loopback interface.
function(tessarine_is_loopback url out)
    string(REGEX MATCH "^https://(\\[[^]]*\\]|[^/:]*)" _ "${url}")
    string(TOLOWER "${CMAKE_MATCH_1}" host)
    if(host STREQUAL "localhost" OR host MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$" OR host STREQUAL "[::1]")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The stand-in's CA is made on the building machine and its key lies beside it, so a program that trusts it trusts
# whoever can read that key. It is embedded only in a build whose every address (ARGN) is on loopback, or when the
# builder asks for it by name (`embed_anyway`). Another CA, or none, is the builder's own choice.
function(tessarine_check_standin_trust ca_file standin_ca embed_anyway)
    if(NOT ca_file OR embed_anyway OR NOT EXISTS "${ca_file}" OR NOT EXISTS "${standin_ca}")
        return()
    endif()
    file(READ "${ca_file}" ca)
    file(READ "${standin_ca}" standin)
    if(NOT ca STREQUAL standin)
        return()
    endif()
    set(remote "")
    foreach(url IN LISTS ARGN)
        tessarine_is_loopback("${url}" loopback)
        if(NOT loopback)
            list(APPEND remote "${url}")
        endif()
    endforeach()
    if(remote)
        list(JOIN remote ", " remote)
        message(FATAL_ERROR "TESSARINE_EXTRA_CA_FILE is the local stand-in's CA, whose key lies in the source tree, "
            "but these addresses are not on loopback: ${remote}. Set TESSARINE_EXTRA_CA_FILE to the CA those "
            "services use, or to empty to trust the system's roots alone; or pass -DTESSARINE_EMBED_STANDIN_CA=ON to "
            "embed the stand-in's CA all the same.")
    endif()
endfunction()
