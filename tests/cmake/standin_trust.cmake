# Runs the stand-in CA check of the build's settings on one case: -DCA_FILE, -DSTANDIN_CA, -DEMBED and -DURLS
# (addresses separated by "|"). Ends with an error where configure would.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/StandinTrust.cmake")
string(REPLACE "|" ";" urls "${URLS}")
tessarine_check_standin_trust("${CA_FILE}" "${STANDIN_CA}" "${EMBED}" ${urls})
message(STATUS "accepted")
