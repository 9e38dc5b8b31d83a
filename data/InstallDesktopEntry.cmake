# Run by cmake --install: writes the desktop entry for the prefix being installed into and
# installs it. The variables KEDO_* are set by data/CMakeLists.txt.
foreach(dir KEDO_BINDIR KEDO_APPLICATIONS_DIR)
    if(NOT IS_ABSOLUTE "${${dir}}")
        set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
endforeach()

# The program in Exec as the Desktop Entry Specification quotes it: between double quotes when
# the path holds a reserved character, with '"', '`', '$' and '\' escaped inside; '%' doubled
# (the entry's one field code, %F for the files to open, follows it in the template); then the
# file's own escaping of '\', tabs and line breaks.
set(exec "${KEDO_BINDIR}/kedo")
string(REPLACE "%" "%%" exec "${exec}")
string(REGEX MATCH "[] \t\n\"'\\><~|&;$*?#()`[]" reserved "${exec}")
if(reserved)
    string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\r" "\\r" KEDO_EXEC "${exec}")

configure_file("${KEDO_DESKTOP_TEMPLATE}" "${KEDO_DESKTOP_STAGE}/org.kedo.Kedo.desktop" @ONLY)
# file(INSTALL) takes a file of the installed one's time (to the second) as up to date whatever
# it holds, and an entry for another prefix may well be written in the same second.
set(always "$ENV{CMAKE_INSTALL_ALWAYS}")
set(ENV{CMAKE_INSTALL_ALWAYS} 1)
file(INSTALL DESTINATION "${KEDO_APPLICATIONS_DIR}" TYPE FILE
     FILES "${KEDO_DESKTOP_STAGE}/org.kedo.Kedo.desktop")
set(ENV{CMAKE_INSTALL_ALWAYS} "${always}")
