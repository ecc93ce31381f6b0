# Run by `cmake --install` (see Install.cmake): writes the desktop entry
# whose command starts the installed game on the installed demo root, with
# the prefix the install is made into (`--prefix`), and installs it (under
# DESTDIR when one is given). Reads LAKESONG_DESKTOP_TEMPLATE,
# LAKESONG_DESKTOP_WORK, LAKESONG_BINDIR and LAKESONG_DATADIR.

# A directory of the install as an absolute path.
function(lakesong_installed_dir dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# One argument of an Exec key: quoted when it holds anything but plain
# path characters, with the quoting the desktop entry rules ask for
# ('"', '`', '$' and '\' escaped inside the quotes, then every '\' doubled
# as the key's value is a string) and '%' doubled (field codes).
function(lakesong_exec_argument arg out)
  string(REPLACE "%" "%%" arg "${arg}")
  if(arg MATCHES "^[A-Za-z0-9/._+%-]+$")
    set(${out} "${arg}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "\"" "\\\"" arg "${arg}")
  string(REPLACE "`" "\\`" arg "${arg}")
  string(REPLACE "$" "\\$" arg "${arg}")
  set(arg "\"${arg}\"")
  string(REPLACE "\\" "\\\\" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

lakesong_installed_dir("${LAKESONG_BINDIR}" bindir)
lakesong_installed_dir("${LAKESONG_DATADIR}" datadir)
lakesong_exec_argument("${bindir}/lakesong" program)
lakesong_exec_argument("${datadir}/lakesong/demo" root)
set(LAKESONG_DESKTOP_EXEC "${program} ${root}")
# A folder of its own for each place installed into: installs of one build
# into two prefixes at once (the test run's) must not write one file.
string(MD5 place "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(work "${LAKESONG_DESKTOP_WORK}/${place}")
configure_file("${LAKESONG_DESKTOP_TEMPLATE}" "${work}/lakesong.desktop" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${work}/lakesong.desktop")
