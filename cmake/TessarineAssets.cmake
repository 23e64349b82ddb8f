# The program finds its pictures, fonts and icons in assets/ beside its binary in the build tree, and in
# TESSARINE_INSTALLED_ASSETS_PARENT/assets once installed. Fonts and icons come from npm packages that
# scripts/setup.sh installs into assets/vendor; each family travels with its licence.
set(TESSARINE_ASSETS_OUTPUT "${CMAKE_BINARY_DIR}/app")
set(TESSARINE_INSTALLED_ASSETS_PARENT "${CMAKE_INSTALL_DATADIR}/tessarine")
set(vendor "${PROJECT_SOURCE_DIR}/assets/vendor/node_modules")
# The stamp that only a finished install leaves: a folder that an interrupted one left does not count.
if(NOT EXISTS "${vendor}/.installed")
    message(FATAL_ERROR "Fonts and icons are missing or half installed: run scripts/setup.sh first (it installs "
                        "assets/vendor)")
endif()

set(asset_pairs "")
foreach(picture asset1.jpg asset3.png asset4.png car2.jpg car3.jpg)
    list(APPEND asset_pairs "${PROJECT_SOURCE_DIR}/assets/${picture}|assets/${picture}")
endforeach()

# Fonts: one TrueType file for each family and weight the views use, holding every script the family has, so a
# title in any Latin, Cyrillic or Vietnamese letters stays in its family. Two files of one family and weight would
# hide each other in Qt's font database, so each weight must be one file; and the plain TrueType form spares the
# program the WOFF2 decoding that FreeType repeats each time a size of a face is opened (16 ms for
# ProtestRevolution's title on the first frame).
set(font_outputs "")

# Merriweather comes whole, as its designers publish it, one file per weight: its licence reserves the family's
# name for unmodified files. Views ask for 200 (served by the lightest file, 300), the regular weight and bold.
set(merriweather "${vendor}/@expo-google-fonts/merriweather")
foreach(weight 300Light 400Regular 700Bold)
    set(output "${TESSARINE_ASSETS_OUTPUT}/assets/fonts/Merriweather/Merriweather_${weight}.ttf")
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${merriweather}/${weight}/Merriweather_${weight}.ttf" "${output}"
        DEPENDS "${merriweather}/${weight}/Merriweather_${weight}.ttf" VERBATIM)
    list(APPEND font_outputs "${output}")
    install(FILES "${output}" DESTINATION "${TESSARINE_INSTALLED_ASSETS_PARENT}/assets/fonts/Merriweather")
endforeach()
list(APPEND asset_pairs "${merriweather}/LICENSE_FONT|assets/fonts/Merriweather/LICENSE")

# The other families come split by script as WOFF2 files; each weight's scripts are decoded and merged back into
# one file here. Their math and symbol subsets hold no letters and stay out.
set(Pacifico_package pacifico)
set(Pacifico_weights 400)
set(Pacifico_scripts latin latin-ext cyrillic cyrillic-ext vietnamese)
set(ProtestRevolution_package protest-revolution)
set(ProtestRevolution_weights 400)
set(ProtestRevolution_scripts latin latin-ext vietnamese)
set(ProtestRiot_package protest-riot)
set(ProtestRiot_weights 400)
set(ProtestRiot_scripts latin latin-ext vietnamese)
find_program(TESSARINE_WOFF2_DECOMPRESS woff2_decompress REQUIRED)
find_program(TESSARINE_FONT_MERGE pyftmerge REQUIRED)
foreach(family Pacifico ProtestRevolution ProtestRiot)
    set(package ${${family}_package})
    foreach(weight IN LISTS ${family}_weights)
        set(staging "${CMAKE_BINARY_DIR}/fonts-woff2/${package}-${weight}")
        set(decode_commands "")
        set(decoded "")
        set(sources "")
        # Latin first: where scripts share a character, the first file's glyph is kept.
        foreach(script IN LISTS ${family}_scripts)
            set(stem "${package}-${script}-${weight}-normal")
            set(source "${vendor}/@fontsource/${package}/files/${stem}.woff2")
            # woff2_decompress writes its output beside its input, so it works on a copy in the staging folder.
            list(APPEND decode_commands
                COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${staging}/${stem}.woff2"
                COMMAND "${TESSARINE_WOFF2_DECOMPRESS}" "${staging}/${stem}.woff2")
            list(APPEND decoded "${staging}/${stem}.ttf")
            list(APPEND sources "${source}")
        endforeach()
        set(output "${TESSARINE_ASSETS_OUTPUT}/assets/fonts/${family}/${package}-${weight}-normal.ttf")
        add_custom_command(OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${staging}"
            ${decode_commands}
            COMMAND "${TESSARINE_FONT_MERGE}" "--output-file=${output}" ${decoded}
            DEPENDS ${sources} VERBATIM)
        list(APPEND font_outputs "${output}")
        install(FILES "${output}" DESTINATION "${TESSARINE_INSTALLED_ASSETS_PARENT}/assets/fonts/${family}")
    endforeach()
    list(APPEND asset_pairs "${vendor}/@fontsource/${package}/LICENSE|assets/fonts/${family}/LICENSE")
endforeach()

# Every font file in a family's folder is loaded, so one that an earlier layout of this build tree left there would
# hide the current file of its weight: what the build no longer makes goes.
file(GLOB_RECURSE fonts_present "${TESSARINE_ASSETS_OUTPUT}/assets/fonts/*.ttf")
if(font_outputs)
    list(REMOVE_ITEM fonts_present ${font_outputs})
endif()
if(fonts_present)
    file(REMOVE ${fonts_present})
endif()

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
# The icons were once copied here as SVG; a build tree that still holds them would package what the program no
# longer reads.
file(GLOB icons_drawn_before "${TESSARINE_ASSETS_OUTPUT}/assets/icons/*.svg")
if(icons_drawn_before)
    file(REMOVE ${icons_drawn_before})
endif()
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
    get_filename_component(name "${destination}" NAME)
    install(FILES "${source}" DESTINATION "${TESSARINE_INSTALLED_ASSETS_PARENT}/${folder}" RENAME "${name}")
endforeach()
add_custom_target(tessarine_assets ALL DEPENDS ${asset_outputs} ${font_outputs} ${icon_outputs})
