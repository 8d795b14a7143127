# The tiers of src/: which folder may include and link which. A folder may
# use the folders listed for it and, through them, everything they may use;
# dependencies run one way, downward, so there are no cycles.
# Used at configure time (src/CMakeLists.txt) and by the TierDependencies
# test (cmake/CheckTiers.cmake).
set(ORVEX_TIER_FOLDERS core data db payment sales framework customer order schedule profile call desk entry)

set(ORVEX_TIER_core "")
set(ORVEX_TIER_data "")
set(ORVEX_TIER_db data)
set(ORVEX_TIER_payment db data core)
set(ORVEX_TIER_sales payment db data core)
set(ORVEX_TIER_framework core db data)
set(ORVEX_TIER_customer sales framework)
set(ORVEX_TIER_order customer sales framework)
set(ORVEX_TIER_schedule sales framework)
set(ORVEX_TIER_profile order customer sales framework)
set(ORVEX_TIER_call order customer sales framework)
set(ORVEX_TIER_desk call profile schedule order customer sales framework)
set(ORVEX_TIER_entry desk)

# Folders whose libraries must not link Qt Widgets, directly or through
# another library.
set(ORVEX_NO_WIDGETS core data db payment sales)

# orvex_tier_closure(<out> <folder>): every folder <folder> may use.
function(orvex_tier_closure out folder)
  set(seen "")
  set(todo ${ORVEX_TIER_${folder}})
  while(todo)
    list(POP_FRONT todo f)
    if(NOT f IN_LIST seen)
      list(APPEND seen ${f})
      list(APPEND todo ${ORVEX_TIER_${f}})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
