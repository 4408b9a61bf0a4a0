# The test configuration: the hosted host is a local HTTPS test host on a fixed port, and the
# program trusts exactly one self-signed certificate for it, made here at configure time so
# that no private key lives in the repository.
option(OSTREL_E2E "Build the test configuration: a local hosted host and a generated certificate"
       OFF)
set(OSTREL_E2E_HOST "127.0.0.1" CACHE STRING "Address of the local test host")
# Below the kernel's ephemeral port range, so that no outgoing connection of the machine can
# hold it; the cases also bind the next hundred and first ports above it.
set(OSTREL_E2E_PORT "27443" CACHE STRING "Port of the local test host; compiled into the program")

if(OSTREL_E2E)
  if(EXISTS /proc/sys/net/ipv4/ip_local_port_range)
    file(READ /proc/sys/net/ipv4/ip_local_port_range _range)
    string(REGEX MATCHALL "[0-9]+" _range "${_range}")
    list(GET _range 0 _first)
    list(GET _range 1 _last)
    math(EXPR _highest "${OSTREL_E2E_PORT} + 101")
    if(NOT (_highest LESS _first OR OSTREL_E2E_PORT GREATER _last))
      message(WARNING "OSTREL_E2E_PORT ${OSTREL_E2E_PORT} to ${_highest} lies in this machine's "
                      "ephemeral port range ${_first}-${_last}: an outgoing connection can hold "
                      "it. Choose another port.")
    endif()
  endif()
  set(OSTREL_E2E_CERT_DIR "${PROJECT_BINARY_DIR}/test-host")
  set(OSTREL_E2E_CERT "${OSTREL_E2E_CERT_DIR}/cert.pem")
  set(OSTREL_E2E_KEY "${OSTREL_E2E_CERT_DIR}/key.pem")
  if(NOT EXISTS "${OSTREL_E2E_CERT}" OR NOT EXISTS "${OSTREL_E2E_KEY}")
    find_program(OPENSSL_PROGRAM openssl REQUIRED)
    file(MAKE_DIRECTORY "${OSTREL_E2E_CERT_DIR}")
    if(OSTREL_E2E_HOST MATCHES "^[0-9.]+$")
      set(alt_name "IP:${OSTREL_E2E_HOST}")
    else()
      set(alt_name "DNS:${OSTREL_E2E_HOST}")
    endif()
    execute_process(
      COMMAND ${OPENSSL_PROGRAM} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1
              -nodes -days 3650 -subj "/CN=${OSTREL_E2E_HOST}"
              -addext "subjectAltName=${alt_name}"
              -keyout "${OSTREL_E2E_KEY}" -out "${OSTREL_E2E_CERT}"
      RESULT_VARIABLE openssl_result OUTPUT_QUIET ERROR_QUIET)
    if(NOT openssl_result EQUAL 0)
      message(FATAL_ERROR "openssl could not make the test host certificate")
    endif()
  endif()
  # Update installers in this configuration are signed with a key pair of its own, since the
  # release key's secret half is not at hand. The secret key has no password, for the tests.
  set(OSTREL_E2E_UPDATE_PUBKEY "${OSTREL_E2E_CERT_DIR}/update-key.pub")
  set(OSTREL_E2E_UPDATE_SECKEY "${OSTREL_E2E_CERT_DIR}/update-key.sec")
  if(NOT EXISTS "${OSTREL_E2E_UPDATE_PUBKEY}" OR NOT EXISTS "${OSTREL_E2E_UPDATE_SECKEY}")
    find_program(MINISIGN_PROGRAM minisign REQUIRED)
    execute_process(
      COMMAND ${MINISIGN_PROGRAM} -G -f -W -p "${OSTREL_E2E_UPDATE_PUBKEY}"
              -s "${OSTREL_E2E_UPDATE_SECKEY}"
      RESULT_VARIABLE minisign_result OUTPUT_QUIET ERROR_QUIET)
    if(NOT minisign_result EQUAL 0)
      message(FATAL_ERROR "minisign could not make the test update key pair")
    endif()
  endif()
  find_program(OPENSSL_PROGRAM openssl REQUIRED)
  execute_process(
    COMMAND ${OPENSSL_PROGRAM} base64 -A -in "${OSTREL_E2E_UPDATE_PUBKEY}"
    OUTPUT_VARIABLE test_update_pubkey RESULT_VARIABLE base64_result ERROR_QUIET)
  if(NOT base64_result EQUAL 0)
    message(FATAL_ERROR "openssl could not encode the test update public key")
  endif()
  # Normal variables shadow the cache, so switching the option off restores the release values.
  set(OSTREL_HOSTED_HOST "${OSTREL_E2E_HOST}:${OSTREL_E2E_PORT}")
  set(OSTREL_TRUSTED_TEST_CERT "${OSTREL_E2E_CERT}")
  set(OSTREL_UPDATE_PUBKEY "${test_update_pubkey}")
endif()
