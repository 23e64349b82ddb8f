# The program finds its pictures, fonts and icons in assets/ beside its binary. Fonts and icons come from
# npm packages that scripts/setup.sh installs into assets/vendor; each family travels with its licence.
set(TESSARINE_ASSETS_OUTPUT "${CMAKE_BINARY_DIR}/app")
set(vendor "${PROJECT_SOURCE_DIR}/assets/vendor/node_modules")
if(NOT EXISTS "${vendor}/@fontsource/merriweather/package.json")
    message(FATAL_ERROR "Fonts and icons are missing: run scripts/setup.sh first (it installs assets/vendor)")
endif()

set(asset_pairs "")
foreach(picture asset1.jpg asset3.png asset4.png car2.jpg car3.jpg)
    list(APPEND asset_pairs "${PROJECT_SOURCE_DIR}/assets/${picture}|assets/${picture}")
endforeach()

# family folder | npm package | file stem | weights
set(font_families
    "Merriweather|merriweather|300;400;500;600;700;800;900"
    "Pacifico|pacifico|400"
    "ProtestRevolution|protest-revolution|400"
    "ProtestRiot|protest-riot|400")
foreach(entry IN LISTS font_families)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 family)
    list(GET parts 1 package)
    list(SUBLIST parts 2 -1 weights)
    foreach(weight IN LISTS weights)
        foreach(subset latin latin-ext)
            set(file "${package}-${subset}-${weight}-normal.woff2")
            list(APPEND asset_pairs "${vendor}/@fontsource/${package}/files/${file}|assets/fonts/${family}/${file}")
        endforeach()
    endforeach()
    list(APPEND asset_pairs "${vendor}/@fontsource/${package}/LICENSE|assets/fonts/${family}/LICENSE")
endforeach()

foreach(icon "filled/settings" "round/storage" "filled/download" "filled/search")
    get_filename_component(name "${icon}" NAME)
    list(APPEND asset_pairs "${vendor}/@material-design-icons/svg/${icon}.svg|assets/icons/${name}.svg")
endforeach()
list(APPEND asset_pairs "${vendor}/@material-design-icons/svg/LICENSE|assets/icons/LICENSE")

set(asset_outputs "")
foreach(pair IN LISTS asset_pairs)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 destination)
    set(output "${TESSARINE_ASSETS_OUTPUT}/${destination}")
    add_custom_command(OUTPUT "${output}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${output}"
        DEPENDS "${source}" VERBATIM)
    list(APPEND asset_outputs "${output}")
endforeach()
add_custom_target(tessarine_assets ALL DEPENDS ${asset_outputs})
