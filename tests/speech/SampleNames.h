#pragma once
// Every sample the program carries, by name: the names the three syllable tables use.
inline const char* const kSampleNames[] = {
    "IDW_GYA", "IDW_GYU", "IDW_GYE", "IDW_GYO", "IDW_JA",  "IDW_JU",  "IDW_JE",  "IDW_JO",
    "IDW_DHA", "IDW_DHI", "IDW_DHU", "IDW_DHE", "IDW_DHO", "IDW_DWU", "IDW_BYA", "IDW_BYU",
    "IDW_BYE", "IDW_BYO", "IDW_PYA", "IDW_PYU", "IDW_PYE", "IDW_PYO", "IDW_VA",  "IDW_VI",
    "IDW_VE",  "IDW_VO",  "IDW_KYA", "IDW_KYU", "IDW_KYE", "IDW_KYO", "IDW_SHA", "IDW_SHU",
    "IDW_SHE", "IDW_SHO", "IDW_CHA", "IDW_CHU", "IDW_CHE", "IDW_CHO", "IDW_THA", "IDW_THI",
    "IDW_THU", "IDW_THE", "IDW_THO", "IDW_TWU", "IDW_NYA", "IDW_NYU", "IDW_NYE", "IDW_NYO",
    "IDW_HYA", "IDW_HYU", "IDW_HYE", "IDW_HYO", "IDW_FA",  "IDW_FI",  "IDW_FE",  "IDW_FO",
    "IDW_MYA", "IDW_MYU", "IDW_MYE", "IDW_MYO", "IDW_RYA", "IDW_RYU", "IDW_RYE", "IDW_RYO",
    "IDW_GA",  "IDW_GI",  "IDW_GU",  "IDW_GE",  "IDW_GO",  "IDW_ZA",  "IDW_ZI",  "IDW_ZU",
    "IDW_ZE",  "IDW_ZO",  "IDW_DA",  "IDW_DI",  "IDW_DU",  "IDW_DE",  "IDW_DO",  "IDW_BA",
    "IDW_BI",  "IDW_BU",  "IDW_BE",  "IDW_BO",  "IDW_PA",  "IDW_PI",  "IDW_PU",  "IDW_PE",
    "IDW_PO",  "IDW_UXA", "IDW_UXI", "IDW_UXE", "IDW_UXO", "IDW_A",   "IDW_I",   "IDW_U",
    "IDW_E",   "IDW_O",   "IDW_KA",  "IDW_KI",  "IDW_KU",  "IDW_KE",  "IDW_KO",  "IDW_SA",
    "IDW_SI",  "IDW_SU",  "IDW_SE",  "IDW_SO",  "IDW_TA",  "IDW_TI",  "IDW_TU",  "IDW_TE",
    "IDW_TO",  "IDW_NA",  "IDW_NI",  "IDW_NU",  "IDW_NE",  "IDW_NO",  "IDW_HA",  "IDW_HI",
    "IDW_HU",  "IDW_HE",  "IDW_HO",  "IDW_MA",  "IDW_MI",  "IDW_MU",  "IDW_ME",  "IDW_MO",
    "IDW_YA",  "IDW_YU",  "IDW_YO",  "IDW_RA",  "IDW_RI",  "IDW_RU",  "IDW_RE",  "IDW_RO",
    "IDW_WA",  "IDW_WO",  "IDW_NN",  "IDW_S",
};
