"""Reference tables ("refdata/...", tab-separated) and the analytics bundle settings.

Table form: line 1 is a free comment, line 2 the column names, then one row a line;
the first column is the key. Desc texts are format texts with one placeholder.
"""

SHOP = [
    # ItemId, UnLockType, Param, Desc. Item 0 is in use until the player picks
    # another ("UseItemID" defaults to 0); Task items name a TaskId of TASK.
    (0, "None", 0, "Blue ink"),
    (1, "Gold", 50, "{0} gold"),
    (2, "Gold", 120, "{0} gold"),
    (3, "Task", 1, "Sign in {0} days"),
    (4, "Gold", 250, "{0} gold"),
    (5, "Task", 2, "Grade {0}"),
    (6, "Task", 3, "Best score {0}"),
    (7, "Gold", 500, "{0} gold"),
]

SIGN = [
    # Day, RewardType, RewardNum
    (1, "Coin", 20), (2, "Coin", 30), (3, "Coin", 40), (4, "Coin", 60), (5, "Coin", 80), (6, "Coin", 100),
    (7, "Item", 200),
]

TASK = [
    # TaskId, TaskType, Condition
    (1, "SignInDay", 3), (2, "GradeNum", 5), (3, "BestScore", 100), (4, "GameTimes", 10), (5, "ReliveTimes", 3),
]


def table(comment, columns, rows):
    lines = [comment, "\t".join(columns)] + ["\t".join(str(c) for c in r) for r in rows]
    return "\n".join(lines) + "\n"


# Placeholders only: a build for a store fills in its own keys; none ships here.
SDK_SETTINGS = {
    "Title": "Zelt SDKBundle version 1.0.1",
    "enableAnalyticsService": True,
    "analyticsServiceAndroidGameKey": "REPLACE_WITH_ANDROID_GAME_KEY",
    "analyticsServiceAndroidSecretKey": "REPLACE_WITH_ANDROID_SECRET_KEY",
    "analyticsServiceIosGameKey": "REPLACE_WITH_IOS_GAME_KEY",
    "analyticsServiceIosSecretKey": "REPLACE_WITH_IOS_SECRET_KEY",
    "socialAppId": "REPLACE_WITH_SOCIAL_APP_ID",
    "enableAttribution": True,
    "attributionIOSToken": "REPLACE_WITH_IOS_TOKEN",
    "attributionAndroidToken": "REPLACE_WITH_ANDROID_TOKEN",
    "EditorIdfa": "00000000-0000-0000-0000-000000000000",
}


def write(out):
    out.text("refdata/shop.tsv", table("Shop items: UnLockType None/Gold/Task; Param = gold price or task id",
                                       ["ItemId", "UnLockType", "Param", "Desc"], SHOP))
    out.text("refdata/sign.tsv", table("Daily sign-in: RewardType Coin/Item; RewardNum = gold paid",
                                       ["Day", "RewardType", "RewardNum"], SIGN))
    out.text("refdata/task.tsv", table("Tasks: TaskType names the counter; Condition = the value that completes it",
                                       ["TaskId", "TaskType", "Condition"], TASK))
    out.json("SDKBundle/Settings.json", SDK_SETTINGS)
