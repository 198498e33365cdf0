<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>QvDevices</name>
    <message>
        <source>USB (FTDI)</source>
        <translation>USB (FTDI)</translation>
    </message>
    <message>
        <source>Виртуальный генератор</source>
        <translation>Virtual generator</translation>
    </message>
</context>
<context>
    <name>QvGen4</name>
    <message>
        <source>Ошибка при записи команды в FTPort</source>
        <translation>Error writing a command to FTPort</translation>
    </message>
    <message>
        <source>Ошибка при записи данных в FTPort</source>
        <translation>Error writing data to FTPort</translation>
    </message>
    <message>
        <source>Ошибка при чтении данных из FTPort</source>
        <translation>Error reading data from FTPort</translation>
    </message>
    <message>
        <source>Невозможно создать таймер!</source>
        <translation>Cannot create a timer!</translation>
    </message>
    <message>
        <source>Переполнение делителя! (&gt; FF80 или &gt; FF00 )</source>
        <translation>Divider overflow! (&gt; FF80 or &gt; FF00 )</translation>
    </message>
    <message>
        <source>Частота генератора не задана. %1</source>
        <translation>The generator clock is not set. %1</translation>
    </message>
    <message>
        <source>Опорная частота должна быть от 0,000001 до 999,999999 МГц</source>
        <translation>The reference frequency must be from 0.000001 to 999.999999 MHz</translation>
    </message>
    <message>
        <source>Множитель опорной частоты должен быть от %1 до %2</source>
        <translation>The reference frequency multiplier must be from %1 to %2</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла</source>
        <translation>Error opening the file</translation>
    </message>
    <message>
        <source>Ошибка при записи файла</source>
        <translation>Error writing the file</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла</source>
        <translation>Error reading the file</translation>
    </message>
    <message>
        <source>Файл настроек генератора повреждён: запись обрывается после %1 из %2 байт</source>
        <translation>The generator settings file is damaged: the record ends after %1 of %2 bytes</translation>
    </message>
    <message>
        <source>Файл настроек генератора повреждён: недопустимое значение %1 поля %2</source>
        <translation>The generator settings file is damaged: invalid value %1 of field %2</translation>
    </message>
    <message>
        <source>Файл настроек генератора повреждён: недопустимое значение %1 поля %2 (допустимо %3)</source>
        <translation>The generator settings file is damaged: invalid value %1 of field %2 (allowed: %3)</translation>
    </message>
    <message>
        <source>от 400 до 200000 кГц</source>
        <translation>from 400 to 200000 kHz</translation>
    </message>
    <message>
        <source>больше 0 и не больше 100 %</source>
        <translation>more than 0 and at most 100 %</translation>
    </message>
    <message>
        <source>от 0 до 360°, 360 не включая</source>
        <translation>from 0 to 360°, 360 excluded</translation>
    </message>
    <message>
        <source>от 0 до 1</source>
        <translation>from 0 to 1</translation>
    </message>
    <message>
        <source>от 0 мс</source>
        <translation>from 0 ms</translation>
    </message>
    <message>
        <source>от 1 до 20000 Гц</source>
        <translation>from 1 to 20000 Hz</translation>
    </message>
    <message>
        <source>от 0 до 100 %</source>
        <translation>from 0 to 100 %</translation>
    </message>
    <message>
        <source>от 0 до 2000000 Гц</source>
        <translation>from 0 to 2000000 Hz</translation>
    </message>
    <message>
        <source>от 0 до 180°</source>
        <translation>from 0 to 180°</translation>
    </message>
    <message>
        <source>от 10 до 10000000 мкс (или 0, пока не задано)</source>
        <translation>from 10 to 10000000 µs (or 0 while not set)</translation>
    </message>
    <message>
        <source>от 20 до 1300000 нс</source>
        <translation>from 20 to 1300000 ns</translation>
    </message>
    <message>
        <source>от 200 до 1500000 Гц</source>
        <translation>from 200 to 1500000 Hz</translation>
    </message>
    <message>
        <source>от 16 до 1024</source>
        <translation>from 16 to 1024</translation>
    </message>
    <message>
        <source>от несущей (%1) до 200000 кГц</source>
        <translation>from the carrier (%1) to 200000 kHz</translation>
    </message>
    <message>
        <source>с встроенной опорной частотой только 16</source>
        <translation>only 16 with the built-in reference</translation>
    </message>
    <message>
        <source>с встроенной опорной частотой только 25 МГц</source>
        <translation>only 25 MHz with the built-in reference</translation>
    </message>
    <message>
        <source>от 0,000001 до 999,999999 МГц</source>
        <translation>from 0.000001 to 999.999999 MHz</translation>
    </message>
    <message>
        <source>от 4 до 20</source>
        <translation>from 4 to 20</translation>
    </message>
    <message>
        <source>кГц</source>
        <translation>kHz</translation>
    </message>
    <message>
        <source>Гц</source>
        <translation>Hz</translation>
    </message>
</context>
<context>
    <name>QvVantorMain</name>
    <message>
        <source>после --trace нужно имя файла</source>
        <translation>--trace needs a file name</translation>
    </message>
    <message>
        <source>неизвестный параметр: %1</source>
        <translation>unknown argument: %1</translation>
    </message>
    <message>
        <source>Использование: qvvantor [--virtual] [--trace ФАЙЛ] [--check-install] [НАСТРОЙКИ.qvg]
Программа управления генератором сигналов Сивалон Ж7-ТН4/90.

  НАСТРОЙКИ.qvg  открыть файл настроек генератора (оба выхода выключены)
  --virtual      работать с виртуальным генератором (только в этом запуске,
                 файл QvVantor.ini не меняется)
  --trace ФАЙЛ   дописывать в ФАЙЛ каждую запись в канал связи: одна строка
                 на запись, байты шестнадцатеричными цифрами через пробел
  --check-install
                 открыть главное окно, напечатать папку страниц справки и
                 выйти: код 0, если они найдены, иначе 1 (проверка установки)
  -h, --help     показать эту справку и выйти
</source>
        <translation>Usage: qvvantor [--virtual] [--trace FILE] [--check-install] [SETUP.qvg]
Control program of the Sivalon Zh7-TN4/90 signal generator.

  SETUP.qvg      open a generator settings file (both outputs off)
  --virtual      work with the virtual generator (in this run only; the file
                 QvVantor.ini is not changed)
  --trace FILE   append every write to the link to FILE: one line per write,
                 the bytes as hexadecimal digits separated by spaces
  --check-install
                 open the main window, print the folder of the help pages and
                 exit: status 0 if they were found, else 1 (installation check)
  -h, --help     show this help and exit
</translation>
    </message>
    <message>
        <source>не удаётся открыть файл %1</source>
        <translation>cannot open the file %1</translation>
    </message>
    <message>
        <source>страницы справки не найдены в %1</source>
        <translation>help pages not found in %1</translation>
    </message>
</context>
<context>
    <name>TQvApplication</name>
    <message>
        <source>Сивалон Ж7-ТН4/90</source>
        <translation>Sivalon Zh7-TN4/90</translation>
    </message>
</context>
<context>
    <name>TQvColorBox</name>
    <message>
        <source>Другой...</source>
        <translation>Other...</translation>
    </message>
</context>
<context>
    <name>TQvOutputPlots</name>
    <message>
        <source>Выход выключен</source>
        <translation>Output off</translation>
    </message>
    <message>
        <source>Синусоидальный сигнал</source>
        <translation>Sine wave</translation>
    </message>
    <message>
        <source>Ручная подстройка</source>
        <translation>Manual tuning</translation>
    </message>
    <message>
        <source>Внутренняя модуляция</source>
        <translation>Internal modulation</translation>
    </message>
    <message>
        <source>Внешняя модуляция</source>
        <translation>External modulation</translation>
    </message>
    <message>
        <source>ЛЧМ</source>
        <translation>Sweep</translation>
    </message>
    <message>
        <source>Манипуляция</source>
        <translation>Keying</translation>
    </message>
    <message>
        <source>Таблица синтезатора</source>
        <translation>Synthesizer table</translation>
    </message>
    <message>
        <source>Выход %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>&amp;Окно, мс:</source>
        <translation>&amp;Window, ms:</translation>
    </message>
    <message>
        <source>Окно выхода %1, мс</source>
        <translation>Window of output %1, ms</translation>
    </message>
    <message>
        <source>по режиму</source>
        <translation>by mode</translation>
    </message>
    <message>
        <source>Окно выхода %1 по режиму</source>
        <translation>Window of output %1 by mode</translation>
    </message>
</context>
<context>
    <name>TQvSignalPlot</name>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>мкс</source>
        <translation>µs</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>кГц</source>
        <translation>kHz</translation>
    </message>
    <message>
        <source>Гц</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Частота, %1</source>
        <translation>Frequency, %1</translation>
    </message>
    <message>
        <source>Амплитуда, %1</source>
        <translation>Amplitude, %1</translation>
    </message>
    <message>
        <source>Фаза, %1</source>
        <translation>Phase, %1</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>О программе Модуль управления Сивалон Ж7-ТН4/90</source>
        <translation>About the Sivalon Zh7-TN4/90 control module</translation>
    </message>
    <message>
        <source>Сивалон Ж7-ТН4/90</source>
        <translation>Sivalon Zh7-TN4/90</translation>
    </message>
    <message>
        <source>Модуль управления</source>
        <translation>Control module</translation>
    </message>
    <message>
        <source>Версия 1.0.1.11</source>
        <translation>Version 1.0.1.11</translation>
    </message>
    <message>
        <source>© Сивалон. Программа управления генератором сигналов двухканальным Ж7-ТН4/90.</source>
        <translation>© Sivalon. Control program of the two-channel signal generator Zh7-TN4/90.</translation>
    </message>
</context>
<context>
    <name>TfrmOptions</name>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Разделы</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>Общие</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Цвета</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>Канал A</source>
        <translation>Channel A</translation>
    </message>
    <message>
        <source>Канал B</source>
        <translation>Channel B</translation>
    </message>
    <message>
        <source>Цвета: Канал A</source>
        <translation>Colours: Channel A</translation>
    </message>
    <message>
        <source>Цвета: Канал B</source>
        <translation>Colours: Channel B</translation>
    </message>
    <message>
        <source>Использовать внешний источник опорной частоты</source>
        <translation>Use an external reference clock</translation>
    </message>
    <message>
        <source>Тактовая частота</source>
        <translation>Clock frequency</translation>
    </message>
    <message>
        <source>Опорная частота</source>
        <translation>Reference frequency</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>Множитель</source>
        <translation>Multiplier</translation>
    </message>
    <message>
        <source>Результирующая частота</source>
        <translation>Resulting frequency</translation>
    </message>
    <message>
        <source>Подключаться к генератору при старте программы</source>
        <translation>Connect to the generator when the program starts</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Обновить список</source>
        <translation>Refresh the list</translation>
    </message>
    <message>
        <source>Микросхема</source>
        <translation>Chip</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>(при следующем запуске)</source>
        <translation>(at the next start)</translation>
    </message>
    <message>
        <source>Заголовок канала</source>
        <translation>Channel title</translation>
    </message>
    <message>
        <source>Активная панель</source>
        <translation>Active panel</translation>
    </message>
    <message>
        <source>Неактивная панель</source>
        <translation>Inactive panel</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Единственная подключённая</source>
        <translation>The only one plugged in</translation>
    </message>
    <message>
        <source>%1 (не подключена)</source>
        <translation>%1 (not plugged in)</translation>
    </message>
</context>
<context>
    <name>TfrmOutputPreview</name>
    <message>
        <source>Невозможно открыть виртуальный генератор для предпросмотра</source>
        <translation>Cannot open the virtual generator for the preview</translation>
    </message>
    <message>
        <source>Предпросмотр выходов</source>
        <translation>Output preview</translation>
    </message>
    <message>
        <source>Предпросмотр: расчёт по настройкам программы, без генератора. Внешние входы и вход АЦП — синус 1 кГц полной амплитуды.</source>
        <translation>Preview: computed from the program&apos;s settings, without the generator. The external inputs and the ADC input are a 1 kHz sine of full amplitude.</translation>
    </message>
    <message>
        <source>&amp;Пересчитать</source>
        <translation>&amp;Recompute</translation>
    </message>
</context>
<context>
    <name>TfrmVirtualGen</name>
    <message>
        <source>Виртуальный генератор</source>
        <translation>Virtual generator</translation>
    </message>
    <message>
        <source>Монитор протокола</source>
        <translation>Protocol monitor</translation>
    </message>
    <message>
        <source>&amp;Сохранить…</source>
        <translation>&amp;Save…</translation>
    </message>
    <message>
        <source>Сохранить строки монитора в текстовый файл</source>
        <translation>Save the monitor lines to a text file</translation>
    </message>
    <message>
        <source>Входы</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>&amp;АЦП:</source>
        <translation>&amp;ADC:</translation>
    </message>
    <message>
        <source>Вход АЦП</source>
        <translation>ADC input</translation>
    </message>
    <message>
        <source>Синус</source>
        <translation>Sine</translation>
    </message>
    <message>
        <source>Треугольник</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Прямоугольник</source>
        <translation>Square</translation>
    </message>
    <message>
        <source> Гц</source>
        <translation> Hz</translation>
    </message>
    <message>
        <source>Частота:</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <source>Частота входа %1</source>
        <translation>Frequency of input %1</translation>
    </message>
    <message>
        <source>Уровень:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Уровень входа %1</source>
        <translation>Level of input %1</translation>
    </message>
    <message>
        <source>Вход &amp;%1:</source>
        <translation>Input &amp;%1:</translation>
    </message>
    <message>
        <source>Форма сигнала входа %1</source>
        <translation>Waveform of input %1</translation>
    </message>
    <message>
        <source>Неисправности</source>
        <translation>Faults</translation>
    </message>
    <message>
        <source>Нет устройства при подключении</source>
        <translation>No device when connecting</translation>
    </message>
    <message>
        <source>Следующее подключение не найдёт генератор: «Невозможно включить генератор!»</source>
        <translation>The next connection will not find the generator: &quot;Cannot switch the generator on!&quot;</translation>
    </message>
    <message>
        <source>Сбой записи следующего кадра</source>
        <translation>Fail the next frame&apos;s write</translation>
    </message>
    <message>
        <source>Запись следующего кадра не пройдёт: «Ошибка при записи команды в FTPort»</source>
        <translation>The next frame&apos;s write will fail: &quot;Error writing a command to FTPort&quot;</translation>
    </message>
    <message>
        <source>Чтения без ответа</source>
        <translation>Reads without an answer</translation>
    </message>
    <message>
        <source>Опрос АЦП при ручной подстройке не получит ответа: «Ошибка при чтении данных из FTPort»</source>
        <translation>ADC polls in manual tuning will get no answer: &quot;Error reading data from FTPort&quot;</translation>
    </message>
    <message>
        <source>Устройство извлечено</source>
        <translation>Device pulled out</translation>
    </message>
    <message>
        <source>Генератор отключён от USB: запись и чтение не проходят; снятие флажка подключает его снова (после включения питания), программу нужно переподключить</source>
        <translation>The generator is unplugged from USB: writes and reads fail; clearing the box plugs it in again (after power-on), the program has to connect again</translation>
    </message>
    <message>
        <source>Ошибка при записи файла %1</source>
        <translation>Error writing the file %1</translation>
    </message>
    <message>
        <source>Сохранить монитор протокола</source>
        <translation>Save the protocol monitor</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt);;Все файлы (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
</context>
</TS>
