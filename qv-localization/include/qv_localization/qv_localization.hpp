#pragma once
// The library interface: every phrase type (qv_localization::Phrase::...) and locale control.

#include <qv_i18n/localize.hpp>
#include <qv_localization/locale.hpp>
#include <qv_localization/phrase_base.hpp>
#include <qv_localization/phrases.hpp>
#include <qv_localization/supported_locales.hpp>
