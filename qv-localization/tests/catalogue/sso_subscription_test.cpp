// What only the single-sign-on and subscription phrases decide: the locales that show English,
// the phrases that share their texts (and the pair that differs only by an English comma), the
// argument places that move by locale, the blanks at the seams of the sign-in fragments, and the
// shipped characters that are easy to lose. Every phrase is already walked in every locale by the
// catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

TEST(SsoSubscriptionEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // Nine of the twelve other locales agree with English because the phrase is little more than
    // its argument. Japanese is not among them: it closes the name with an ideographic full stop,
    // as a row further down shows.
    expect_english_only_in([] { return text(P::SsoSignInCodeDescriptionWebDevice3Bold{"Work Laptop"}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::KO, L::NL, L::PT_BR, L::RU}, "WebDevice3Bold");
    // The seven listed locales show the English sample sentence. German, Dutch and Japanese are
    // among those with a sentence of their own, and their rows in the character test also hold the
    // asterisks in place.
    expect_english_only_in([] { return text(P::StyledTextTestPhrase{}); },
                           {L::EO, L::ES_ES, L::FR, L::IT, L::KO, L::ZH_CN, L::ZH_TW}, "StyledTextTestPhrase");
    // All twelve locales besides en-US are listed, so the address is the same everywhere and a
    // translated one fails.
    expect_english_only_in([] { return text(P::SupportAddr{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN,
                            L::ZH_TW},
                           "SupportAddr");
    // eo has its own text only where the tables leave it out.
    expect_english_only_in([] { return text(P::SsoSignInCodePlaceholderText{}); }, {}, "PlaceholderText");
    expect_english_only_in([] { return text(P::SsoSignInCodeTitle{}); }, {L::EO}, "SsoSignInCodeTitle");
    expect_english_only_in([] { return text(P::SsoSignInCodeDescriptionVerification{}); }, {}, "Verification");
    expect_english_only_in([] { return text(P::SubscribeBenefitsHighlightsBiometrics{}); }, {}, "Biometrics");
    expect_english_only_in([] { return text(P::SubscribeBenefitsHighlightsFaceID{}); }, {L::EO}, "FaceID");
    // The sign-in method is an argument and is not translated, so the locales are told apart only
    // by the sentence around it. Eo shows English here but not for the Face ID sentence on the
    // next line, so related phrases need separate lists.
    expect_english_only_in([] { return text(P::SsoLockReasonEnableDeviceUnlock{"SSO"}); }, {L::EO}, "DeviceUnlock");
    expect_english_only_in([] { return text(P::SsoLockReasonEnableFaceId{"SSO"}); }, {}, "FaceId");
    expect_english_only_in([] { return text(P::SsoTouchIdSensorUnavailable{"a PIN"}); }, {}, "TouchIdSensor");
    expect_english_only_in([] { return text(P::SubscribePricingDetails{"1", "2"}); }, {}, "PricingDetails");
    // The longer pricing text is English in eo, while the shorter one above has its own eo
    // wording. A change to the shorter text therefore does not carry over to this one.
    expect_english_only_in([] { return text(P::SubscribePricingDetailsWithCancellationDetails{"1", "2"}); }, {L::EO},
                           "WithCancellationDetails");
    use(L::EN_US);
    // A blank inside the address would break it wherever it is used. Checking en-US is enough,
    // because the list above already ties the other locales to the same text.
    EXPECT_EQ(text(P::SupportAddr{}).find(' '), std::string::npos);
}

TEST(SsoSubscriptionShared, TwinsAgreeAndTheRefusalDiffersOnlyByAComma) {
    // Each pair names two phrases that have to read alike, so a change to one text is only
    // complete once its twin has it too.
    expect_same_texts<P::SsoEnableNotificationBannerText, P::MigrationToSsoCompletedEnableNotificationsBanner>("Banner");
    expect_same_texts<P::SsoEnableNotificationButtonLabel, P::MigrationToSsoCompletedEnableNotificationsButtonLabel>(
        "NotificationsButton");
    // The two refusals share their title but not their description, which is compared on its own
    // further down. A shared title is thus no reason to merge the rest.
    expect_same_texts<P::SsoEnrollmentDeniedTitle, P::SsoSignInRefusedByTrustedDeviceTitle>("DeniedTitle");
    // The button's visible label and its accessibility label are both tied to the same phrase,
    // here and on the next line, so what is read aloud stays the same as what is shown.
    expect_same_texts<P::SsoEnrollmentUpdateSecondaryButton, P::MigrationToSsoCompletedMaybeLaterButtonLabel>("MaybeLater");
    expect_same_texts<P::SsoEnrollmentUpdateSecondaryButton,
                      P::MigrationToSsoCompletedMaybeLaterButtonLabelAccessibilityLabel>("MaybeLaterA11y");
    expect_same_texts<P::SsoLoginGenericError, P::PasskeyLoginGenericError>("LoginGenericError");
    expect_same_texts<P::SsoSignInCodeDescriptionW7jDevice2, P::SsoSignInCodeDescriptionCoreDevice2>("Device2");
    expect_same_texts<P::SsoSignInCodeDescriptionW7jDevice3, P::SsoSignInCodeDescriptionCoreDevice3>("Device3");
    expect_same_texts<P::SsoSignInCodeErrorCodeDidntWork, P::SsoEnrollmentDeviceCodeIncorrect>("CodeDidntWork");
    expect_same_texts<P::SsoSignInNetworkError, P::SporewickQrOfflineError>("Offline");
    // The text named first here is also the one compared with the enrolment description below, so
    // the mobile phrase follows it in that comparison too.
    expect_same_texts<P::SsoSignInRefusedByTrustedDeviceText, P::SsoSignInRefusedByTrustedDeviceMobileText>("Refused");
    expect_same_texts<P::SubmitStandaloneLabel, P::SsoSignInCodeSubmitButtonText>("Submit");
    // Written out twice: the same text in eleven locales, the English ones apart by one comma.
    for (L locale : kAllLocales) {
        use(locale);
        // Eo counts as English because it shows the English sentence for both phrases, comma
        // included.
        const bool english = locale == L::EN_US || locale == L::EO;
        // In the eleven translated locales the two texts must be equal, and in en-US and eo they
        // must differ. Adding or removing the comma to make the English texts agree would fail
        // here.
        EXPECT_EQ(text(P::SsoEnrollmentDeniedDescription{}) == text(P::SsoSignInRefusedByTrustedDeviceText{}), !english)
            << name(locale);
    }
    use(L::EO);
    // This pair shows where the difference lies: "Try again, or" in the description against "Try
    // again or" in the refusal. Without it the loop above would accept any difference between the
    // two.
    EXPECT_TRUE(text(P::SsoEnrollmentDeniedDescription{}).ends_with("Try again, or contact support."));
    EXPECT_TRUE(text(P::SsoSignInRefusedByTrustedDeviceText{}).ends_with("Try again or contact support."));
}

TEST(SsoSubscriptionArguments, PlacesMoveByLocale) {
    // The three letters stand for the sign-in method, the deadline and the organisation. Being
    // distinct, they let the order be read straight from the result: German gives B, A, C for this
    // phrase and Japanese C, B, A.
    const auto grace = [] { return text(P::SsoGracePeriodRemainingAccountManagement{"A", "B", "C"}); };
    // The same three places, but the middle one is a number of remaining sign-ins instead of a
    // date. German orders them A, C, B here, so the order belongs to the single phrase and not to
    // the locale.
    const auto times = [] { return text(P::SsoGracePeriodRemainingTimesAccountManagement{"A", "B", "C"}); };
    expect_cases({
        {L::DE, grace,
         "Melden Sie sich vor dem B mit A an, um Ihr Quorvel-Konto weiterhin gemäß der Richtlinie von C zu verwenden."},
        {L::JA, grace, "Cのポリシーにより、Quorvelアカウントの使用を継続するには、BまでにAでサインインする必要があります。"},
        {L::DE, times,
         "Melden Sie sich mit A an, um Ihr Quorvel-Konto weiterhin zu verwenden. Gemäß der Richtlinie von C können Sie "
         "sich nur noch B weitere Male wie bisher anmelden."},
        {L::EN_US, [] { return text(P::SsoGracePeriodRemainingTimesAccountManagement{"A", "1", "C"}); },
         "Sign in with A to continue using your Quorvel account. You can only sign in 1 more times as per C's policy."},
        {L::JA, [] { return text(P::SsoLoginWith{""}); }, "でサインイン"},
        {L::KO, [] { return text(P::SsoLoginWith{"X"}); }, "X(으)로 로그인"},
        {L::ZH_TW, [] { return text(P::SsoLoginWith{"X"}); }, "透過 X 登入"},
        {L::ZH_CN, [] { return text(P::SsoDeviceRegisteredSuccessfullyDescription{"Mac"}); },
         "在您的其他设备或浏览器上设置 Quorvel 时，现在可以使用适用于 Mac 的 Quorvel 来获取验证码。"},
        {L::JA, [] { return text(P::SsoDeviceRegisteredSuccessfullyDescription{"Mac"}); },
         "他のデバイスやブラウザでQuorvelを設定する際に、MacのQuorvelを使用して、認証コードを表示することができるようになりました。"},
        {L::DE, [] { return text(P::SsoSignInCodeDescriptionW7jDevice1{"X"}); }, "1. Entsperren Sie die Quorvel-X."},
        {L::NL, [] { return text(P::SsoSignInCodeDescriptionW7jDevice1{"X"}); }, "1. Ontgrendel X voor Quorvel."},
        {L::EN_US,
         [] {
             const std::string fallback = text(P::SsoSignInCodeDescriptionW7jNameFallback{});
             return text(P::SsoSignInCodeDescriptionW7jDevice1{fallback});
         },
         "1. Unlock the Quorvel browser extension."},
        {L::JA, [] { return text(P::SsoSignInCodeDescriptionCoreDevice1{"Mac"}); }, "1. Macアプリにサインイン。"},
        {L::EN_US, [] { return text(P::SsoSignInCodeDescriptionCoreDevice1{""}); }, "1. Sign in on the  app."},
        {L::ZH_CN, [] { return text(P::SsoSignInCodeDescriptionWebDevice1{"X"}); }, "1. 在 X 上登录 Quorvel。"},
        {L::KO, [] { return text(P::SsoSignInCodeDescription{""}); },
         "을(를) 통하여 Quorvel에 이미 로그인한 앱 또는 브라우저에서 요청을 찾으세요"},
        {L::JA, [] { return text(P::SsoSignInCodeDescriptionWebDevice3Bold{"Work Laptop"}); }, "Work Laptop\u3002"},
        {L::DE, [] { return text(P::SsoTouchIdSensorUnavailable{""}); },
         "Der Touch ID-Sensor ist derzeit nicht verfügbar. Sie müssen sich über  anmelden."},
        {L::JA, [] { return text(P::SubscribePricingDetailsWithCancellationDetails{"A", "B"}); },
         "キャンペーン価格：A.。キャンペーン期間後に請求される通常の更新価格： B。トライアル期間中であれば、いつでもキャンセルできます。"},
        {L::FR, [] { return text(P::SubscribePricingDetails{"A", "B"}); },
         "Prix de lancement\u00a0: A. Prix de renouvellement standard facturé après la période de lancement\u00a0: B."},
    });
    // The mobile extension step completes with the generic name in every locale.
    for (L locale : kAllLocales) {
        // Both the generic name and the sentence are taken after this call, so they belong to the
        // same language.
        use(locale);
        const std::string fallback = text(P::SsoSignInCodeDescriptionW7jNameFallback{});
        // Only the presence of the name is checked, not its place, since the sentences put it in
        // different positions: German ends with it, Dutch has it right after the verb.
        EXPECT_TRUE(contains(text(P::SsoSignInCodeDescriptionW7jDevice1{fallback}), fallback)) << name(locale);
    }
}

TEST(SsoSubscriptionTexts, SeamsOfTheSignInFragments) {
    // Which fragments end with a blank, per locale: a caller joins the next fragment directly.
    const auto ends_blank = [](const std::string& s) { return !s.empty() && s.back() == ' '; };
    // The helper above looks for an ordinary blank only, so a no-break space at the end does not
    // count. It tests for an empty text first, because back() on an empty string is undefined.
    for (L locale : kAllLocales) {
        use(locale);
        // Nine locales end this fragment with a blank and four do not. In Korean "2. 내 프로필로 " is
        // followed directly by "이동합니다.", so without the trailing blank the two words would run
        // together.
        EXPECT_EQ(ends_blank(text(P::SsoSignInCodeDescriptionWebDevice2{})),
                  !listed({L::JA, L::PT_BR, L::ZH_CN, L::ZH_TW}, locale))
            << name(locale);
        // The list is shorter than for the step before: both Chinese texts end with a blank here,
        // and only ja and pt-BR do not. The lists are kept per fragment for that reason.
        EXPECT_EQ(ends_blank(text(P::SsoSignInCodeDescriptionWebDevice3{})), !listed({L::JA, L::PT_BR}, locale))
            << name(locale);
        EXPECT_EQ(ends_blank(text(P::SsoSignInCodeDescriptionWebDevice4{})),
                  !listed({L::JA, L::PT_BR, L::ZH_CN, L::ZH_TW}, locale))
            << name(locale);
        // The arguments are single letters without blanks, so a blank at the end can come only
        // from the template.
        EXPECT_EQ(ends_blank(text(P::SubscribePricingDetailsWithCancellationDetails{"A", "B"})),
                  !listed({L::JA, L::PT_BR, L::ZH_CN, L::ZH_TW}, locale))
            << name(locale);
    }
    // Expected texts show which side of a seam owns the blank. English has one at both ends of the
    // bold fragment, zh-TW only at the front, and ja and pt-BR none. Trimming these texts, or
    // adding blanks while joining them, would change what the user sees.
    expect_cases({
        {L::EN_US, [] { return text(P::SsoSignInCodeDescriptionBold{}); }, " Transfer key "},
        {L::JA, [] { return text(P::SsoSignInCodeDescriptionBold{}); }, "転送キー"},
        {L::PT_BR, [] { return text(P::SsoSignInCodeDescriptionBold{}); }, "Chave de transferência"},
        {L::ZH_TW, [] { return text(P::SsoSignInCodeDescriptionBold{}); }, " 轉移金鑰"},
        {L::KO, [] { return text(P::SsoSignInCodeDescriptionWebDevice2{}); }, "2. 내 프로필로 "},
        {L::KO, [] { return text(P::SsoSignInCodeDescriptionWebDevice2Bold{}); }, "이동합니다."},
        {L::DE, [] { return text(P::SsoSignInCodeDescriptionWebDevice2WithLink{}); }, "[Mein Profil]."},
        {L::JA, [] { return text(P::SsoSignInCodeDescriptionWebDevice2WithLink{}); }, "[マイプロフィール]。"},
        {L::KO, [] { return text(P::SsoSignInCodeDescriptionWebDevice3{}); }, "3. '대기 중인 로그인'에서 다음을 찾습니다: "},
        {L::ZH_CN, [] { return text(P::SsoSignInCodeDescriptionWebDevice5{}); }, "5, 允许转移请求。"},
        {L::EO, [] { return text(P::SsoSignInCodeDescriptionVerification{}); }, "por ricevi kontrolan kodon."},
        {L::EN_US,
         [] {
             // Joined without any separator, the pieces must give one clean sentence. Since the
             // bold piece is " Transfer key " with a blank at each end, the first piece has to
             // stop right after "Select" and the last one has to begin with "to"; a further blank
             // on either side would be doubled.
             return text(P::SsoSignInCodeDescriptionSelect{}) + text(P::SsoSignInCodeDescriptionBold{}) +
                    text(P::SsoSignInCodeDescriptionVerification{});
         },
         "Select Transfer key to receive a verification code."},
    });
}

TEST(SsoSubscriptionTexts, CharactersThatAreEasyToLose) {
    // Whole strings are compared, down to the kind of line break. English has \r\n\r\n between its
    // two sentences, while French has a blank and then \n\n. Neighbouring literals are joined by
    // the compiler, so splitting a row after the break adds nothing to the text. The asterisks of
    // the styled sample must arrive untouched, as text() hands them on as plain characters. Equal
    // rows for zh-CN and zh-TW, such as "需要更新", are intended, since both write these words with
    // the same characters.
    expect_cases({
        // Line breaks: CR LF CR LF in English (and eo), LF LF elsewhere, one blank before them in fr.
        {L::EN_US, [] { return text(P::SsoRedirectUrlGenerationError{}); },
         "Unable to sign in. Check that you're using your work account and try again.\r\n\r\n"
         "For more help, contact your administrator."},
        {L::FR, [] { return text(P::SsoRedirectUrlGenerationError{}); },
         "Impossible de se connecter. Vérifiez que vous utilisez votre compte professionnel et réessayez. \n\n"
         "Pour plus d'aide, contactez votre administrateur."},
        // Ellipses: a blank before it in de, three full stops in ko.
        {L::EN_US, [] { return text(P::SsoAuthenticatedSignInCodeLoadingText{}); }, "Linking account\u2026"},
        {L::DE, [] { return text(P::SsoAuthenticatedSignInCodeLoadingText{}); }, "Verknüpfung des Kontos \u2026"},
        {L::KO, [] { return text(P::SsoAuthenticatedSignInCodeLoadingText{}); }, "계정을 연결하는 중..."},
        // Apostrophes: straight in English, fr and some it texts, typographic in others.
        {L::EN_US, [] { return text(P::SsoAuthenticatedSignInCodeDescription{}); }, "Don't share this code with anyone."},
        {L::EN_US, [] { return text(P::SsoSignInCodeDescription{"X"}); },
         "Look for a request on any app or browser where you\u2019ve already signed in to Quorvel with X"},
        {L::FR, [] { return text(P::SsoEnrollmentAppStoreButton{}); }, "Accéder à l'App Store"},
        {L::IT, [] { return text(P::SsoEnrollmentAppStoreButton{}); }, "Vai all\u2019App Store"},
        {L::IT, [] { return text(P::SsoAccountSuspendedAlertRecoveryButtonLabel{}); }, "Aiuto per il recupero dell'account"},
        // No-break spaces before fr question and exclamation marks.
        {L::FR, [] { return text(P::SsoSignInCodeDidntGetCode{}); }, "Vous n'avez pas reçu de code\u00a0?"},
        {L::FR, [] { return text(P::StandaloneMigrationPromptTitle{}); }, "Migrer vos données depuis Quorvel 7\u00a0?"},
        {L::FR, [] { return text(P::SubscriptionCompleteTitle{}); }, "Merci de vous être abonné\u00a0!"},
        // Brackets: fullwidth in ja, an unclosed second one in pt-BR.
        {L::JA, [] { return text(P::StandaloneMigrationContactSupport{}); },
         "\uff3bヘルプが必要な場合は、Quorvelサポートまでご連絡ください\uff3d"},
        {L::PT_BR, [] { return text(P::StandaloneMigrationContactSupport{}); },
         "[Se precisar de ajuda, [entre em contato com o atendimento do Quorvel.]"},
        // Names the texts keep or spell their own way.
        {L::NL, [] { return text(P::SsoEnrollmentAppStoreButton{}); }, "Ga naar de App store"},
        {L::RU, [] { return text(P::SsoEnrollmentPlayStoreButton{}); }, "Перейдите в Google Play Store"},
        {L::RU, [] { return text(P::SsoEnrollmentUnavailable{}); },
         "Данные для регистрации с помощью технологии единого входа (SSO) недоступны."},
        {L::ZH_CN, [] { return text(P::SsoEnrollmentUpdateTitle{}); }, "需要更新"},
        {L::ZH_TW, [] { return text(P::SsoEnrollmentUpdateTitle{}); }, "需要更新"},
        {L::JA, [] { return text(P::SsoEnrollmentUpdateLink{}); }, "最新バージョンのダウンロード"},
        {L::NL, [] { return text(P::StyledTextTestPhrase{}); }, "*StyledText* uitproberen met mijn **friends**."},
        {L::JA, [] { return text(P::StyledTextTestPhrase{}); }, "*StyledText*を**友人**とテスト。"},
        {L::DE, [] { return text(P::StyledTextTestPhrase{}); }, "Testen von *StyledText* mit meinen **Freunden**."},
        {L::PT_BR, [] { return text(P::SubscribeBenefitsHighlightsFamily{}); }, "Proteja até cinco familiares"},
        {L::EO, [] { return text(P::SubscribeBenefitsHighlightsBiometrics{}); }, "Malŝlosi per biometrioj por rapida atingo"},
        {L::DE, [] { return text(P::SupportCenter{}); }, "Hilfe-Center"},
    });
    // zh-CN names Face ID and Touch ID its own way; zh-TW keeps them.
    use(L::ZH_CN);
    // Only the name is looked for, so the rest of the sentence may be reworded without touching
    // this check. The blank between the Chinese word and "ID" is part of what has to match.
    EXPECT_TRUE(contains(text(P::SsoLockReasonEnableFaceId{"X"}), "面容 ID"));
    EXPECT_TRUE(contains(text(P::SsoLockReasonEnableTouchId{"X"}), "触控 ID"));
    EXPECT_TRUE(contains(text(P::SubscribeBenefitsHighlightsFaceID{}), "面容 ID"));
    // The hours of support are written with an asterisk in this text, and the check keeps that
    // spelling.
    EXPECT_TRUE(contains(text(P::SubscribeBenefitsHighlightsSupport{}), "7*24小时"));
    use(L::ZH_TW);
    // The same phrases as for zh-CN, now with the Latin name, so copying the zh-CN text into zh-TW
    // would fail.
    EXPECT_TRUE(contains(text(P::SsoLockReasonEnableFaceId{"X"}), "Face ID"));
    EXPECT_TRUE(contains(text(P::SubscribeBenefitsHighlightsFaceID{}), "Face ID"));
    // Byte lengths that the texts fix.
    const auto redirect = [] { return text(P::SsoRedirectUrlGenerationError{}); };
    // Named here because the length rows need a closure; like the others it reads the locale that
    // is active when it is called.
    const auto availability = [] { return text(P::SubscribeBenefitsAvailability{}); };
    // Lengths are in bytes. The English text has 75 before the break, 4 for \r\n\r\n and 42 after
    // it, which makes 121; with plain \n\n it would be 119. Eo gives the same number because it
    // shows the English text.
    expect_lengths({{L::EN_US, false, redirect, 121},
                    {L::EO, false, redirect, 121},
                    {L::RU, false, [] { return text(P::SsoLoginSignsInWithLabel{}); }, 33},
                    {L::JA, false, availability, 64}});
    use(L::DE);
    // This already rules out the English form of the break, since in \r\n\r\n the two line feeds
    // are never next to each other.
    EXPECT_TRUE(contains(redirect(), "\n\n"));
    // A carriage return anywhere else in the German text would get past the check above and is
    // caught here.
    EXPECT_FALSE(contains(redirect(), "\r"));
    // The link markup stays square in every locale but ja, which has corner brackets.
    for (L locale : kAllLocales) {
        use(locale);
        const std::string links = text(P::SubscribePricingDetailLinks{});
        // Two opening brackets stand for two links, and none are expected in ja. A translation
        // that drops a link or adds a stray bracket changes the count.
        EXPECT_EQ(occurrences(links, "["), locale == L::JA ? 0u : 2u) << name(locale);
        // The instructions hold one link, so the expected count is 1 here instead of 2, again with
        // ja at 0.
        EXPECT_EQ(occurrences(text(P::SubscriptionCompleteInstructions{}), "["), locale == L::JA ? 0u : 1u)
            << name(locale);
    }
}

}  // namespace
