# The installed game, checked from a prefix moved away from where it was installed.
set(TF_INSTALL_WORK "${CMAKE_BINARY_DIR}/install-check")
set(TF_INSTALL_CHECK "${CMAKE_SOURCE_DIR}/tests/install_check.sh")
add_test(NAME install.into_a_prefix COMMAND ${TF_INSTALL_CHECK} install "${CMAKE_BINARY_DIR}" "${TF_INSTALL_WORK}")
set_tests_properties(install.into_a_prefix PROPERTIES FIXTURES_SETUP installed)
foreach(step layout run desktop metainfo)
  add_test(NAME install.${step} COMMAND ${TF_INSTALL_CHECK} ${step} "${CMAKE_BINARY_DIR}" "${TF_INSTALL_WORK}")
  set_tests_properties(install.${step} PROPERTIES FIXTURES_REQUIRED installed SKIP_RETURN_CODE 77
    ENVIRONMENT "${TF_TEST_STATE}")
endforeach()
add_test(NAME install.debian_package COMMAND ${TF_INSTALL_CHECK} deb "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/deb-check")
set_tests_properties(install.debian_package PROPERTIES SKIP_RETURN_CODE 77)
