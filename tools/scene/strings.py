"""Every string the game shows, in each language of the string tables."""

import codes

LANGUAGES = ("en", "fr", "es", "de", "ja", "zh")

# key: (English, French, Spanish, German, Japanese, Chinese)
TABLE = {
    # Home screen.
    "TITLE": ("KUJI", "KUJI", "KUJI", "KUJI", "九字", "九字"),
    "SUBTITLE": ("Ninja of the nine signs", "Le ninja des neuf signes", "El ninja de los nueve signos",
                 "Der Ninja der neun Zeichen", "九つの印の忍者", "九印忍者"),
    "HOME_PLAY": ("PLAY", "JOUER", "JUGAR", "SPIELEN", "プレイ", "开始"),
    "HOME_SKINS": ("Skins", "Tenues", "Aspectos", "Skins", "スキン", "皮肤"),
    "HOME_UPGRADE": ("Upgrade", "Améliorer", "Mejorar", "Verbessern", "強化", "升级"),
    "LEVEL": ("Level {0}", "Niveau {0}", "Nivel {0}", "Level {0}", "レベル {0}", "第 {0} 关"),
    # Bonus offer.
    "BONUS_TITLE": ("Take a bonus!", "Prends un bonus !", "¡Toma un bonus!", "Nimm einen Bonus!", "ボーナスを選べ！",
                    "领取奖励！"),
    "BONUS_METEOR": ("Meteor", "Météore", "Meteoro", "Meteor", "隕石", "陨石"),
    "BONUS_ICEBALL": ("Ice ball", "Boule de glace", "Bola de hielo", "Eiskugel", "氷の玉", "冰球"),
    "BONUS_DOG": ("Dog", "Chien", "Perro", "Hund", "犬", "狗"),
    "BONUS_BEAR": ("Bear", "Ours", "Oso", "Bär", "熊", "熊"),
    "BONUS_GIFT": ("Gift", "Cadeau", "Regalo", "Geschenk", "贈り物", "礼物"),
    "BONUS_EDOTENSEI": ("Revival", "Résurrection", "Resurrección", "Wiederbelebung", "蘇生", "复活"),
    "BONUS_TNTURKEY": ("Turkey", "Dinde", "Pavo", "Truthahn", "七面鳥", "火鸡"),
    "BONUS_MONKEYGANG": ("Monkeys", "Singes", "Monos", "Affen", "猿軍団", "猴群"),
    "BONUS_MOSKITO": ("Mosquito", "Moustique", "Mosquito", "Mücke", "蚊", "蚊子"),
    "BONUS_CHAINS": ("Chains", "Chaînes", "Cadenas", "Ketten", "鎖", "锁链"),
    # In-game screen.
    "GAME_SKIP": ("Skip", "Passer", "Saltar", "Überspringen", "スキップ", "跳过"),
    "GAME_TUTO": ("Tap three signs to cast a jutsu!", "Touche trois signes pour lancer un jutsu !",
                  "¡Toca tres signos para lanzar un jutsu!", "Tippe drei Zeichen, um ein Jutsu zu wirken!",
                  "3つの印を結んで術を放て！", "点击三个手印，施放忍术！"),
    "GAME_TUTO_DRAG": ("Drag to aim at an enemy!", "Glisse pour viser un ennemi !", "¡Desliza para apuntar a un enemigo!",
                       "Ziehe, um auf einen Gegner zu zielen!", "ドラッグして敵をねらえ！", "拖动屏幕瞄准敌人！"),
    "GAME_ULTIMATE": ("Ultimate", "Ultime", "Definitivo", "Ultimativ", "奥義", "奥义"),
    # Lose screen.
    "LOSE_TITLE": ("Defeated!", "Vaincu !", "¡Derrotado!", "Besiegt!", "やられた！", "失败了！"),
    "LOSE_MESSAGE": ("Don't give up, ninja!", "N'abandonne pas, ninja !", "¡No te rindas, ninja!",
                     "Gib nicht auf, Ninja!", "あきらめるな、忍者！", "别放弃，忍者！"),
    "LOSE_RETRY": ("Retry", "Réessayer", "Reintentar", "Nochmal", "リトライ", "重试"),
    "LOSE_SKIP": ("Skip level", "Passer le niveau", "Saltar nivel", "Level überspringen", "レベルをスキップ",
                  "跳过本关"),
    # Win screen.
    "WIN_TITLE": ("Victory!", "Victoire !", "¡Victoria!", "Sieg!", "勝利！", "胜利！"),
    "WIN_SKIN_PROGRESS": ("Next skin", "Prochaine tenue", "Próximo aspecto", "Nächster Skin", "次のスキン",
                          "下一个皮肤"),
    "WIN_SKIN_TITLE": ("Skin unlocked!", "Tenue débloquée !", "¡Aspecto desbloqueado!", "Skin freigeschaltet!",
                       "スキン解放！", "皮肤已解锁！"),
    "WIN_REWARD": ("Boost", "Accélérer", "Acelerar", "Beschleunigen", "ブースト", "加速"),
    "WIN_LEVEL": ("Level {0} cleared", "Niveau {0} réussi", "Nivel {0} superado", "Level {0} geschafft",
                  "レベル {0} クリア", "第 {0} 关 通过"),
    "WIN_COINS": ("+{0} coins", "+{0} pièces", "+{0} monedas", "+{0} Münzen", "+{0} コイン", "+{0} 金币"),
    "NEXT": ("Next", "Suivant", "Siguiente", "Weiter", "次へ", "下一关"),
    "NO_THANKS": ("No thanks", "Non merci", "No, gracias", "Nein, danke", "いらない", "不谢谢"),
    # Reward chest.
    "CHEST_TITLE": ("Treasure scrolls", "Parchemins au trésor", "Pergaminos del tesoro", "Schatzrollen",
                    "宝の巻物", "宝藏卷轴"),
    "CHEST_HINT": ("Pick a scroll!", "Choisis un parchemin !", "¡Elige un pergamino!", "Wähle eine Rolle!",
                   "巻物を選べ！", "选择一个卷轴！"),
    "CHEST_PREVIEW": ("Best prize", "Gros lot", "Mejor premio", "Hauptgewinn", "最高の賞品", "最佳奖品"),
    "CHEST_FREE": ("Free", "Gratuit", "Gratis", "Gratis", "無料", "免费"),
    "CHEST_OPEN": ("Open", "Ouvrir", "Abrir", "Öffnen", "開く", "打开"),
    # Skin screen.
    "SKINS_TITLE": ("Ninja skins", "Tenues de ninja", "Aspectos de ninja", "Ninja-Skins", "忍者スキン",
                    "忍者皮肤"),
    "SKINS_UNLOCK": ("Random skin", "Tenue au hasard", "Aspecto aleatorio", "Zufälliger Skin", "ランダムスキン",
                     "随机皮肤"),
    "SKINS_NOT_ENOUGH": ("Not enough coins!", "Pas assez de pièces !", "¡Monedas insuficientes!",
                         "Nicht genug Münzen!", "コインが足りない！", "金币不足！"),
    # Upgrade screen.
    "UPGRADE_TITLE": ("Jutsu upgrades", "Améliorer les jutsus", "Mejorar jutsus", "Jutsus verbessern",
                      "術の強化", "忍术升级"),
    "UPGRADE_HINT": ("Raise your powers level by level", "Renforce tes pouvoirs niveau par niveau",
                     "Sube tus poderes nivel a nivel", "Verstärke deine Kräfte Stufe für Stufe",
                     "術を一段ずつ強化しよう", "逐级提升你的忍术"),
    # Advertisement overlay.
    "AD_TITLE": ("Advertisement", "Publicité", "Anuncio", "Werbung", "広告", "广告"),
    "AD_REWARD_IN": ("Reward in {0}", "Récompense dans {0}", "Recompensa en {0}", "Belohnung in {0}",
                     "報酬まであと {0} 秒", "{0} 秒后获得奖励"),
    "AD_REWARD_EARNED": ("Reward earned!", "Récompense obtenue !", "¡Recompensa obtenida!", "Belohnung erhalten!",
                         "報酬を獲得！", "已获得奖励！"),
    "AD_CLOSE_IN": ("Close in {0}", "Fermer dans {0}", "Cerrar en {0}", "Schließen in {0}",
                    "あと {0} 秒で閉じられます", "{0} 秒后可关闭"),
    "AD_CLOSE": ("Close", "Fermer", "Cerrar", "Schließen", "閉じる", "关闭"),
    "AD_HOUSE": ("New ninja skins await you!", "De nouvelles tenues de ninja t'attendent !",
                 "¡Nuevos aspectos de ninja te esperan!", "Neue Ninja-Skins warten auf dich!",
                 "新しい忍者スキンが君を待っている！", "新的忍者皮肤等你来拿！"),
    "AD_LOADING": ("Loading…", "Chargement…", "Cargando…", "Wird geladen…", "読み込み中…", "加载中…"),
    # No-network overlay.
    "NO_INTERNET_TITLE": ("No connection", "Pas de connexion", "Sin conexión", "Keine Verbindung",
                          "接続がありません", "无网络连接"),
    "NO_INTERNET_MESSAGE": ("Check your internet connection to keep playing.",
                            "Vérifie ta connexion internet pour continuer à jouer.",
                            "Comprueba tu conexión a internet para seguir jugando.",
                            "Prüfe deine Internetverbindung, um weiterzuspielen.",
                            "プレイを続けるにはインターネット接続を確認してください。",
                            "请检查网络连接以继续游戏。"),
    "NO_INTERNET_WAITING": ("Waiting for the network…", "En attente du réseau…", "Esperando la red…",
                            "Warte auf das Netzwerk…", "ネットワークを待っています…", "正在等待网络…"),
    # Settings panel.
    "SETTINGS_TITLE": ("Settings", "Paramètres", "Ajustes", "Einstellungen", "設定", "设置"),
    "SETTINGS_SOUND": ("Sound effects", "Effets sonores", "Efectos de sonido", "Soundeffekte", "効果音", "音效"),
    "SETTINGS_MUSIC": ("Music", "Musique", "Música", "Musik", "音楽", "音乐"),
    "SETTINGS_LANGUAGE": ("Language", "Langue", "Idioma", "Sprache", "言語", "语言"),
    "SETTINGS_VIBRATION": ("Vibration", "Vibration", "Vibración", "Vibration", "振動", "振动"),
    # Hostages and cages.
    "HOSTAGE_HELP": ("Help!", "À l'aide !", "¡Socorro!", "Hilfe!", "助けて！", "救命！"),
    "Thanks!": ("Thanks!", "Merci !", "¡Gracias!", "Danke!", "ありがとう！", "谢谢！"),
    # Cross-promotion box.
    "PROMO_NEW": ("New!", "Nouveau !", "¡Nuevo!", "Neu!", "新着！", "新品！"),
}

# The codes screen's names and descriptions of every code.
TABLE.update(codes.strings())


class Strings:
    """The tables, and a record of the keys the scene uses."""

    def __init__(self):
        for key, texts in TABLE.items():
            if len(texts) != len(LANGUAGES) or not all(texts):
                raise ValueError("string %s needs a text in each of %s" % (key, ", ".join(LANGUAGES)))
        self.used = set()

    def english(self, key):
        if key not in TABLE:
            raise KeyError("no string %r in the tables" % key)
        self.used.add(key)
        return TABLE[key][0]

    def table(self, language):
        index = LANGUAGES.index(language)
        return {"kind": "Json", "strings": {key: texts[index] for key, texts in TABLE.items()}}
