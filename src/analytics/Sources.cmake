target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZeltLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SDKBundleSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SDKBundle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalyticsStorageHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalyticsUserIdHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnvironmentSettingsLocalStorage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalyticsServiceWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalyticsServiceBehaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalyticsServiceProvider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalyticsManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AttributionBehaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IdfaHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZeltSDKBundleBehaviour.cpp
)
