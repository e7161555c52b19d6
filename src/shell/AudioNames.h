/*
 * Gathers the text names by which code asks the audio system for a cue, with two arrays for code
 * that works through a group of them. Each name is a compile-time view of a literal, so using one
 * allocates nothing. AmbientMusicHandler plays its loops under MusicCategory and searches
 * GameLoops to tell whether music is running, so a loop absent from that array would go unnoticed
 * there.
 */
#pragma once

#include <array>
#include <string_view>

#include "save/AudioCategories.h"

namespace paigow::shell {

// The names of the game's sound cues, as the audio set-up knows them.
struct AudioNames {
    // The audio categories: the music loops, and every other sound.
    static constexpr std::string_view MusicCategory = save::AudioCategories::Music;
    // Both categories are taken from the save constants instead of being spelled again, so the two
    // places cannot drift apart.
    static constexpr std::string_view SfxCategory = save::AudioCategories::Sfx;

    // The text has no "_BASE", unlike the constant. This loop plays in the lobby, and also at the
    // table when table music is off.
    static constexpr std::string_view SND_GAME_LOOP_BASE = "SND_GAME_LOOP";
    // The four place loops have plain lower-case texts without the SND_ prefix, so a text cannot
    // be worked out from its constant's name.
    static constexpr std::string_view SND_GAME_LOOP_ATLANTIC_CITY = "atlantic_city";
    static constexpr std::string_view SND_GAME_LOOP_MONACO = "monaco";
    // The loop that ApplyMusicRule picks for the "Game" scene while table music is on.
    static constexpr std::string_view SND_GAME_LOOP_MACAU = "macau";
    static constexpr std::string_view SND_GAME_LOOP_LAS_VEGAS = "las_vegas";
    // From here to SND_LEVEL_UP each text equals its constant's name.
    static constexpr std::string_view SND_BUTTON1 = "SND_BUTTON1";
    static constexpr std::string_view SND_ADD_COINS = "SND_ADD_COINS";
    static constexpr std::string_view SND_NO_COINS = "SND_NO_COINS";
    static constexpr std::string_view SND_CARD_SLIDE = "SND_CARD_SLIDE";
    static constexpr std::string_view SND_CARD_FLIP = "SND_CARD_FLIP";
    static constexpr std::string_view SND_CHIP_PUT_MULTI = "SND_CHIP_PUT_MULTI";
    static constexpr std::string_view SND_CHIP_PUT_SINGLE = "SND_CHIP_PUT_SINGLE";
    static constexpr std::string_view SND_CHIP_TAKE_MULTI = "SND_CHIP_TAKE_MULTI";
    static constexpr std::string_view SND_GAME_UI_WIN = "SND_GAME_UI_WIN";
    static constexpr std::string_view SND_GAME_UI_LOSE = "SND_GAME_UI_LOSE";
    static constexpr std::string_view SND_BIG_WIN = "SND_BIG_WIN";
    static constexpr std::string_view SND_PAIRPLUS_ANTE_BONUS = "SND_PAIRPLUS_ANTE_BONUS";
    static constexpr std::string_view SND_LEVEL_UP = "SND_LEVEL_UP";
    // The voice cues use mixed case in their texts, unlike their constants.
    static constexpr std::string_view VOICE_PLACE_YOUR_BETS = "Voice_PlaceYourBets";
    static constexpr std::string_view VOICE_PLAY_OR_FOLD = "Voice_PlayOrFold";
    static constexpr std::string_view VOICE_GREAT_JOB_YOUVE_WON = "Voice_GreatJobYouveWon";
    // The numbers start at 1 but CoinCountUps is indexed from 0, so index 0 holds "CoinCountUp1"
    // and index 7 holds "CoinCountUp8".
    static constexpr std::string_view SND_COIN_COUNTUP_1 = "CoinCountUp1";
    static constexpr std::string_view SND_COIN_COUNTUP_2 = "CoinCountUp2";
    static constexpr std::string_view SND_COIN_COUNTUP_3 = "CoinCountUp3";
    static constexpr std::string_view SND_COIN_COUNTUP_4 = "CoinCountUp4";
    static constexpr std::string_view SND_COIN_COUNTUP_5 = "CoinCountUp5";
    static constexpr std::string_view SND_COIN_COUNTUP_6 = "CoinCountUp6";
    static constexpr std::string_view SND_COIN_COUNTUP_7 = "CoinCountUp7";
    static constexpr std::string_view SND_COIN_COUNTUP_8 = "CoinCountUp8";
    // A loop by name but not listed in GameLoops, so IsPlayingMusic does not count it as music.
    static constexpr std::string_view SND_FIREWORKS_LOOP = "fireworks";
    // Not part of CoinCountUps, so stepping through that array never reaches it.
    static constexpr std::string_view SND_COIN_COUNTUP_LOOP = "CoinCountUpLoop";

    // The count-up cues in order, for code that steps through them.
    static constexpr std::array<std::string_view, 8> CoinCountUps{
        SND_COIN_COUNTUP_1, SND_COIN_COUNTUP_2, SND_COIN_COUNTUP_3, SND_COIN_COUNTUP_4,
        SND_COIN_COUNTUP_5, SND_COIN_COUNTUP_6, SND_COIN_COUNTUP_7, SND_COIN_COUNTUP_8,
    };
    // Every background-music loop of the game.
    static constexpr std::array<std::string_view, 5> GameLoops{
        SND_GAME_LOOP_BASE,  SND_GAME_LOOP_ATLANTIC_CITY, SND_GAME_LOOP_LAS_VEGAS,
        SND_GAME_LOOP_MACAU, SND_GAME_LOOP_MONACO,
    };
};

}  // namespace paigow::shell
