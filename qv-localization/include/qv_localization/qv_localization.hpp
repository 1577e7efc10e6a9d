#pragma once
// The library interface: every phrase type (qv_localization::Phrase::...) and locale control.
// Every file that shows a text includes it, so it holds what the phrases need and no more: the
// locale model (codes, system locale, configuration) is in locale.hpp and supported_locales.hpp,
// and one catalogue area's phrases alone are in <qv_localization/catalogue/<area>.hpp>.

#include <qv_i18n/localize.hpp>
#include <qv_localization/locale_control.hpp>
#include <qv_localization/phrase_base.hpp>
#include <qv_localization/phrases.hpp>
