# The program finds its pictures, fonts and icons in assets/ beside its binary in the build tree, and in
# TESSARINE_INSTALLED_ASSETS_PARENT/assets once installed. Fonts and icons come from npm packages that
# scripts/setup.sh installs into assets/vendor; each family travels with its licence.
set(TESSARINE_ASSETS_OUTPUT "${CMAKE_BINARY_DIR}/app")
set(TESSARINE_INSTALLED_ASSETS_PARENT "${CMAKE_INSTALL_DATADIR}/tessarine")
set(vendor "${PROJECT_SOURCE_DIR}/assets/vendor/node_modules")
if(NOT EXISTS "${vendor}/@fontsource/merriweather/package.json")
    message(FATAL_ERROR "Fonts and icons are missing: run scripts/setup.sh first (it installs assets/vendor)")
endif()

set(asset_pairs "")
foreach(picture asset1.jpg asset3.png asset4.png car2.jpg car3.jpg)
    list(APPEND asset_pairs "${PROJECT_SOURCE_DIR}/assets/${picture}|assets/${picture}")
endforeach()

# Each family: the folder the program knows it by, its npm package, the weights it ships.
set(Merriweather_package merriweather)
# Views ask for weight 200 (served by the lightest file, 300) and the regular weight.
set(Merriweather_weights 300 400)
set(Pacifico_package pacifico)
set(Pacifico_weights 400)
set(ProtestRevolution_package protest-revolution)
set(ProtestRevolution_weights 400)
set(ProtestRiot_package protest-riot)
set(ProtestRiot_weights 400)
# The packages carry WOFF2 only. FreeType decodes a WOFF2 face afresh each time a size of it is opened (16 ms for
# ProtestRevolution's title on the first frame), so the program gets the plain TrueType fonts, decoded here once.
find_program(TESSARINE_WOFF2_DECOMPRESS woff2_decompress REQUIRED)
set(font_outputs "")
foreach(family Merriweather Pacifico ProtestRevolution ProtestRiot)
    set(package ${${family}_package})
    foreach(weight IN LISTS ${family}_weights)
        # Latin covers the program's own texts; every further file costs start-up time.
        set(stem "${package}-latin-${weight}-normal")
        # woff2_decompress writes its output beside its input, so it works on a copy in a staging folder.
        set(staged "${CMAKE_BINARY_DIR}/fonts-woff2/${stem}.woff2")
        set(output "${TESSARINE_ASSETS_OUTPUT}/assets/fonts/${family}/${stem}.ttf")
        add_custom_command(OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E copy "${vendor}/@fontsource/${package}/files/${stem}.woff2" "${staged}"
            COMMAND "${TESSARINE_WOFF2_DECOMPRESS}" "${staged}"
            COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_BINARY_DIR}/fonts-woff2/${stem}.ttf" "${output}"
            DEPENDS "${vendor}/@fontsource/${package}/files/${stem}.woff2" VERBATIM)
        list(APPEND font_outputs "${output}")
        install(FILES "${output}" DESTINATION "${TESSARINE_INSTALLED_ASSETS_PARENT}/assets/fonts/${family}")
    endforeach()
    list(APPEND asset_pairs "${vendor}/@fontsource/${package}/LICENSE|assets/fonts/${family}/LICENSE")
endforeach()

# The icons are drawn here, at the size the views show them (24) and twice that for a scale factor of 2 (Qt Quick
# takes the "@2x" file there): drawing SVG at run time cost the first frame the SVG plugin and a drawing per icon.
find_program(TESSARINE_RSVG_CONVERT rsvg-convert)
if(NOT TESSARINE_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert is missing: run scripts/setup.sh first (it installs librsvg2-bin)")
endif()
# Draws the SVG `drawing` into the PNG `output`, `size` pixels square, when the program is built.
function(tessarine_draw_svg drawing output size)
    get_filename_component(folder "${output}" DIRECTORY)
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND "${TESSARINE_RSVG_CONVERT}" --width ${size} --height ${size} --output "${output}" "${drawing}"
        DEPENDS "${drawing}" VERBATIM)
endfunction()
set(icon_outputs "")
foreach(icon "filled/settings" "round/storage" "filled/download" "filled/search" "filled/error")
    get_filename_component(name "${icon}" NAME)
    set(drawing "${vendor}/@material-design-icons/svg/${icon}.svg")
    foreach(variant "|24" "@2x|48")
        string(REPLACE "|" ";" variant "${variant}")
        list(GET variant 0 suffix)
        list(GET variant 1 size)
        set(output "${TESSARINE_ASSETS_OUTPUT}/assets/icons/${name}${suffix}.png")
        tessarine_draw_svg("${drawing}" "${output}" ${size})
        list(APPEND icon_outputs "${output}")
        install(FILES "${output}" DESTINATION "${TESSARINE_INSTALLED_ASSETS_PARENT}/assets/icons")
    endforeach()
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
    get_filename_component(folder "${destination}" DIRECTORY)
    install(FILES "${source}" DESTINATION "${TESSARINE_INSTALLED_ASSETS_PARENT}/${folder}")
endforeach()
add_custom_target(tessarine_assets ALL DEPENDS ${asset_outputs} ${font_outputs} ${icon_outputs})
