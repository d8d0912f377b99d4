/*
 * Builds a privacy form out of widgets once, keeps it hidden, and from then on mirrors the consent
 * component's formOpen() in each late update. The buttons only change the two switches, swap the
 * two pages or hand an answer to that component. None of them hides the form: it disappears when
 * the component stops reporting it open. The pointers to the form, its pages and its labels are
 * set in onStart, and the other methods use them without a check, so onStart has to run first.
 */
#include "monetisation/consent_form_view.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/modal_stack.hpp"
#include "engine/ui/text.hpp"
#include "monetisation/ad_widgets.hpp"
#include "platform/local_consent.hpp"

namespace {

// Used both for the canvas and for the modal claim, so that drawing order and input priority stay
// in step.
constexpr int kConsentSortOrder = 110;
const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.7f};
const glm::vec4 kPanel{0.04f, 0.12f, 0.08f, 1.0f};

using ad_widgets::Place;

Place centred(glm::vec2 position, glm::vec2 size) {
  return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}

}  // namespace

void ConsentFormView::onStart() {
  engine::World& w = world();
  engine::GameObject& canvas =
      ad_widgets::canvas(w, "Consent Canvas", gameObject(), kConsentSortOrder);
  form_ = &ad_widgets::image(w, "Consent Form", canvas, ad_widgets::fill(), "", kDim, true);
  // The claim is worked out whenever the stack asks, so one registration serves both states: empty
  // while the form is hidden, the sort order while it shows.
  engine::ModalStack::of(w).add(*this, [this]() -> engine::ModalStack::Claim {
    if (form_ == nullptr || !form_->activeInHierarchy()) return {};
    return {kConsentSortOrder, true};
  });
  engine::GameObject& panel =
      ad_widgets::image(w, "Consent Panel", *form_, centred({0, 0}, {820, 460}), "", kPanel, true);
  ad_widgets::label(w, "Consent Title", panel, centred({0, 170}, {760, 60}), "Your privacy", 40.0f,
                    0);

  // Choices and options are sibling pages under one panel; whatever shows one of them must hide
  // the other.
  choices_ = &w.createObject("Consent Choices", &panel);
  ad_widgets::label(w, "Consent Body", *choices_, centred({0, 70}, {760, 120}),
                    "Nutmeg and its ad partners would like to use data from this computer\n"
                    "to personalise ads and to measure how the game is played.\n"
                    "You can change your choice at any time under Settings.",
                    22.0f, 0);
  // Three buttons 240 wide at x = -260, 0 and 260 leave gaps of 20 and span -380 to 380, inside
  // the panel's 820.
  ad_widgets::button(w, "Consent Button", *choices_, centred({-260, -110}, {240, 72}), "Consent",
                     [this] { answer(0); });
  ad_widgets::button(w, "Do Not Consent Button", *choices_, centred({0, -110}, {240, 72}),
                     "Do not consent", [this] { answer(1); });
  ad_widgets::button(w, "Manage Options Button", *choices_, centred({260, -110}, {240, 72}),
                     "Manage options", [this] {
                       choices_->setActive(false);
                       options_->setActive(true);
                     });

  options_ = &w.createObject("Consent Options", &panel);
  // Created with an empty caption, because refreshOptionLabels writes the text together with the
  // on/off state.
  ad_widgets::button(w, "Personalised Ads Button", *options_, centred({0, 70}, {520, 64}), "",
                     [this] {
                       personalised_ = !personalised_;
                       refreshOptionLabels();
                     });
  ad_widgets::button(w, "Analytics Button", *options_, centred({0, -10}, {520, 64}), "", [this] {
    analytics_ = !analytics_;
    refreshOptionLabels();
  });
  ad_widgets::button(w, "Confirm Choices Button", *options_, centred({0, -120}, {300, 72}),
                     "Confirm choices", [this] { answer(2); });
  // The names must match those given to the buttons above, and the caption must stay the button's
  // first child, or the label pointers are wrong.
  personalisedLabel_ = w.find("Personalised Ads Button", true)
                           ->transform()
                           .children()
                           .front()
                           ->gameObject()
                           .getComponent<engine::Text>();
  analyticsLabel_ = w.find("Analytics Button", true)
                        ->transform()
                        .children()
                        .front()
                        ->gameObject()
                        .getComponent<engine::Text>();
  refreshOptionLabels();
  // Hidden to agree with wasOpen_ = false, so the first opening passes through the set-up branch
  // in onLateUpdate.
  form_->setActive(false);
}

void ConsentFormView::onUpdate() {
  if (!engine::ModalStack::of(world()).takesBack(*this)) return;
  // Only the page changes; switches toggled on the options page keep their values.
  if (options_->activeSelf()) {
    options_->setActive(false);
    choices_->setActive(true);
  }
}

void ConsentFormView::refreshOptionLabels() {
  personalisedLabel_->text = std::string("Personalised ads: ") + (personalised_ ? "on" : "off");
  analyticsLabel_->text = std::string("Analytics: ") + (analytics_ ? "on" : "off");
}

// Maps 0 to consent, 1 to do not consent and every other number to custom. The two switches travel
// with each of the three answers.
void ConsentFormView::answer(int choice) {
  platform::ConsentInformation* consent = platform::ConsentInformation::of(world());
  if (consent == nullptr) return;
  platform::ConsentAnswer a;
  a.choice = choice == 0   ? platform::ConsentAnswer::Choice::Consent
             : choice == 1 ? platform::ConsentAnswer::Choice::DoNotConsent
                           : platform::ConsentAnswer::Choice::Custom;
  a.personalisedAds = personalised_;
  a.analytics = analytics_;
  consent->answer(a);
  spdlog::info("Consent form answered: {}", choice == 0   ? "consent"
                                            : choice == 1 ? "do not consent"
                                                          : "custom");
}

void ConsentFormView::onLateUpdate() {
  const platform::ConsentInformation* consent = platform::ConsentInformation::of(world());
  const bool open = consent != nullptr && consent->formOpen();
  // True only in the update where the form goes from closed to open; running it every time would
  // undo the player's toggles and page changes.
  if (open && !wasOpen_) {
    // The options page starts from what the player chose last time.
    if (const auto* local = dynamic_cast<const platform::LocalConsentInformation*>(consent)) {
      const platform::ConsentAnswer stored = local->storedAnswer();
      personalised_ = stored.personalisedAds;
      analytics_ = stored.analytics;
    }
    refreshOptionLabels();
    choices_->setActive(true);
    options_->setActive(false);
    spdlog::info("Consent form shown.");
  }
  if (open != form_->activeSelf()) form_->setActive(open);
  wasOpen_ = open;
}
