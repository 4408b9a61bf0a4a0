# What the program carries compiled in. Nothing of it is read at run time.
set(OSTREL_HOSTED_HOST "app.ostrel.com" CACHE STRING
    "Host (optionally host:port) of the hosted web application")
set(OSTREL_IN_APP_HOSTS "ostrel.com;accounts.google.com" CACHE STRING
    "The two hosts whose links stay in the web view: the product domain, then the sign-in host")
set(OSTREL_UPDATE_ENDPOINT "https://releases.ostrel.com/latest.json" CACHE STRING
    "Release feed endpoint")
set(OSTREL_UPDATE_PUBKEY
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMTZFRDFCOTUyMzIzMkJGMgpSV1R5S3lNamxSdnRGdHpHZ3VzdmRsSTBucGo2M2ZER0xxZlpGbnEyckxmbmNuY1hMRXhlb1Y2ZQo="
    CACHE STRING "Base64 text of the minisign public key that signs update installers")
set(OSTREL_TRUSTED_TEST_CERT "" CACHE FILEPATH
    "Test and demo builds only: a PEM certificate trusted for the hosted host")

list(LENGTH OSTREL_IN_APP_HOSTS _in_app_host_count)
if(NOT _in_app_host_count EQUAL 2)
  message(FATAL_ERROR "OSTREL_IN_APP_HOSTS must name exactly two hosts")
endif()
if(NOT OSTREL_UPDATE_ENDPOINT MATCHES "^https://[^/?#]+/latest\\.json$")
  message(FATAL_ERROR "OSTREL_UPDATE_ENDPOINT must be https://<host>/latest.json")
endif()
string(LENGTH "${OSTREL_UPDATE_PUBKEY}" _pubkey_length)
if(NOT _pubkey_length EQUAL 152)
  message(FATAL_ERROR "OSTREL_UPDATE_PUBKEY must be the 152-character Base64 text of a minisign public key")
endif()
