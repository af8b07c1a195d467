// The date and the time of day in the forms of [DATE].
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/system.h"

namespace zor::ksl {

enum class DateForm {
  standard = 1,  ///< 00-03-07
  full,          ///< 00-03-07.09:05:00.Tue
  usa,           ///< 03/07/00
  usa_full,      ///< 03/07/00.09:05:00.Tue
  visual_full,   ///< 07 Mar 00 09:05:00 Tuesday
  day,           ///< 07
  month,         ///< March
  year,          ///< 2000
  visual,        ///< 07 Mar 00
  time,          ///< 09.05.00
  am_pm,         ///< 9:05 AM
  weekday,       ///< Tuesday
  calendar,      ///< March 07, 2000
  tag,           ///< 000307
  file_tag,      ///< 000307.090500
  vms_date,      ///< 07-MAR-2000
  vms_time,      ///< 09:05:00.00
  vms_full,      ///< 07-MAR-2000:09:05:00.00
  table,         ///< 3/7/2000
  user,          ///< As &DATE_FORMAT has set.
};

/// The form that an option of [DATE] names, such as "-VFULL", or alone abbreviates; only its first
/// eight characters count. Nothing for any other text.
[[nodiscard]] std::optional<DateForm> date_form_named(std::string_view option);

[[nodiscard]] std::string FUNDAT(DateForm form, const ClockTime& moment = OSTIME());

}  // namespace zor::ksl
