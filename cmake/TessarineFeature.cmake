# tessarine_add_feature(<target> URI <uri> [QML_FILES ...] [SOURCES ...] [USES ...])
# One folder of the app: a static library that is also the static QML module <uri>, holding the folder's views and
# the C++ types beside them. USES names what the folder may use, the folders below it (their targets) and the
# libraries; each of those that is a QML module becomes a dependency of this one, so that its types are known to the
# type registrar, the QML compiler and qmllint, and its plugin goes wherever this module's goes.
function(tessarine_add_feature target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "URI" "QML_FILES;SOURCES;USES")
    set(module_dependencies QtQuick)
    set(plugins)
    foreach(used IN LISTS arg_USES)
        if(TARGET ${used})
            get_target_property(used_uri ${used} QT_QML_MODULE_URI)
            if(used_uri)
                list(APPEND module_dependencies ${used_uri})
                get_target_property(used_plugin ${used} QT_QML_MODULE_PLUGIN_TARGET)
                list(APPEND plugins ${used_plugin})
            endif()
        endif()
    endforeach()
    qt_add_library(${target} STATIC)
    qt_add_qml_module(${target}
        URI ${arg_URI}
        VERSION 1.0
        DEPENDENCIES ${module_dependencies}
        QML_FILES ${arg_QML_FILES}
        SOURCES ${arg_SOURCES}
    )
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${arg_USES} ${plugins} Qt6::Quick)
endfunction()
