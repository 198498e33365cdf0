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
    <name>QvInstrument</name>
    <message>
        <source>амплитуды</source>
        <translation>amplitude</translation>
    </message>
    <message>
        <source>фазы</source>
        <translation>phase</translation>
    </message>
    <message>
        <source>частоты</source>
        <translation>frequency</translation>
    </message>
    <message>
        <source>%1 и %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>±%1 Гц</source>
        <translation>±%1 Hz</translation>
    </message>
    <message>
        <source>%1, масштаб %2 (%3)</source>
        <translation>%1, scale %2 (%3)</translation>
    </message>
    <message>
        <source>%1, делитель %2 (%3 отсчётов/с)</source>
        <translation>%1, divider %2 (%3 samples/s)</translation>
    </message>
    <message>
        <source>%1, делитель %2 (%3 отсчётов/с, %4 отсчётов → %5 Гц)</source>
        <translation>%1, divider %2 (%3 samples/s, %4 samples → %5 Hz)</translation>
    </message>
    <message>
        <source>шаг %1 × 10 нс, слова %2–%3</source>
        <translation>step %1 × 10 ns, words %2–%3</translation>
    </message>
    <message>
        <source>, по кругу</source>
        <translation>, in a loop</translation>
    </message>
    <message>
        <source>, вниз и вверх</source>
        <translation>, down and up</translation>
    </message>
    <message>
        <source>, символ (%1 нс)</source>
        <translation>, symbol (%1 ns)</translation>
    </message>
    <message>
        <source>, режим %1</source>
        <translation>, mode %1</translation>
    </message>
    <message>
        <source>ОШИБКА ПРОТОКОЛА: %1</source>
        <translation>PROTOCOL ERROR: %1</translation>
    </message>
    <message>
        <source>неизвестный код %1</source>
        <translation>unknown code %1</translation>
    </message>
    <message>
        <source>конец блока раньше начала: %1–%2</source>
        <translation>block ends before it starts: %1–%2</translation>
    </message>
    <message>
        <source>номер сегмента вне 0–3</source>
        <translation>segment number outside 0–3</translation>
    </message>
    <message>
        <source>неизвестный параметр модуляции %1</source>
        <translation>unknown modulation parameter %1</translation>
    </message>
    <message>
        <source>таблица не помещается в ОЗУ МК: %1+%2 байт</source>
        <translation>table does not fit the MCU RAM: %1+%2 bytes</translation>
    </message>
    <message>
        <source>блок не помещается в ОЗУ ЦВС: слово %1+%2 байт</source>
        <translation>block does not fit the DDS RAM: word %1+%2 bytes</translation>
    </message>
    <message>
        <source>кадр или блок оборван</source>
        <translation>frame or block cut short</translation>
    </message>
    <message>
        <source> … (%1 байт)</source>
        <translation> … (%1 bytes)</translation>
    </message>
    <message>
        <source>Сброс прибора</source>
        <translation>Instrument reset</translation>
    </message>
    <message>
        <source>Выход включён</source>
        <translation>Output on</translation>
    </message>
    <message>
        <source>Выход выключен</source>
        <translation>Output off</translation>
    </message>
    <message>
        <source>Частота несущей: %1 Гц (%2)</source>
        <translation>Carrier frequency: %1 Hz (%2)</translation>
    </message>
    <message>
        <source>Амплитуда: %1 % (код %2)</source>
        <translation>Amplitude: %1 % (code %2)</translation>
    </message>
    <message>
        <source>Фаза: %1° (код %2)</source>
        <translation>Phase: %1° (code %2)</translation>
    </message>
    <message>
        <source>Внешний опорный %1 МГц × %2 = тактовая %3 МГц</source>
        <translation>External reference %1 MHz × %2 = clock %3 MHz</translation>
    </message>
    <message>
        <source>Обновление синтезаторов</source>
        <translation>Synthesizers updated</translation>
    </message>
    <message>
        <source>Обновление синтезатора</source>
        <translation>Synthesizer updated</translation>
    </message>
    <message>
        <source>Управление %1 %2:</source>
        <translation>Control %1 %2:</translation>
    </message>
    <message>
        <source> ОЗУ ЦВС → %1</source>
        <translation> DDS RAM → %1</translation>
    </message>
    <message>
        <source>фаза</source>
        <translation>phase</translation>
    </message>
    <message>
        <source>частота</source>
        <translation>frequency</translation>
    </message>
    <message>
        <source>, манипуляция 2 символа</source>
        <translation>, keying with 2 symbols</translation>
    </message>
    <message>
        <source>, манипуляция 4 символа</source>
        <translation>, keying with 4 symbols</translation>
    </message>
    <message>
        <source>, без перебора символов</source>
        <translation>, no symbol stepping</translation>
    </message>
    <message>
        <source> ЛЧМ</source>
        <translation> sweep</translation>
    </message>
    <message>
        <source> обычный режим</source>
        <translation> plain mode</translation>
    </message>
    <message>
        <source>Верхняя частота ЛЧМ: %1 Гц (%2)</source>
        <translation>Sweep top frequency: %1 Hz (%2)</translation>
    </message>
    <message>
        <source>Нарастание ЛЧМ: +%1 к слову каждые %2 × 10 нс</source>
        <translation>Sweep rise: +%1 to the word every %2 × 10 ns</translation>
    </message>
    <message>
        <source>Спад ЛЧМ: +%1 к слову каждые %2 × 10 нс</source>
        <translation>Sweep fall: +%1 to the word every %2 × 10 ns</translation>
    </message>
    <message>
        <source> (%1 Гц за %2 нс)</source>
        <translation> (%1 Hz per %2 ns)</translation>
    </message>
    <message>
        <source>Сегмент %1 ОЗУ ЦВС: %2</source>
        <translation>DDS RAM segment %1: %2</translation>
    </message>
    <message>
        <source>Пуск ЛЧМ: ни один канал не настроен на ЛЧМ</source>
        <translation>Sweep start: no channel is set up for a sweep</translation>
    </message>
    <message>
        <source>Пуск ЛЧМ: %1</source>
        <translation>Sweep start: %1</translation>
    </message>
    <message>
        <source>Нарастание и верх ЛЧМ: %1 мкс</source>
        <translation>Sweep rise and top: %1 µs</translation>
    </message>
    <message>
        <source>Спад и низ ЛЧМ: %1 мкс</source>
        <translation>Sweep fall and bottom: %1 µs</translation>
    </message>
    <message>
        <source>Заголовок таблицы ОЗУ МК: %1 байт с адреса 0</source>
        <translation>MCU RAM table header: %1 bytes from address 0</translation>
    </message>
    <message>
        <source>Заголовок таблицы ОЗУ МК: адреса %1–%2 (%3 байт)</source>
        <translation>MCU RAM table header: addresses %1–%2 (%3 bytes)</translation>
    </message>
    <message>
        <source>Заголовок блока ОЗУ ЦВС: %1 байт в сегмент %2 (с слова %3)</source>
        <translation>DDS RAM block header: %1 bytes into segment %2 (from word %3)</translation>
    </message>
    <message>
        <source>Центральное значение: %1 (как частота %2 Гц; как код %3)</source>
        <translation>Centre value: %1 (as a frequency %2 Hz; as a code %3)</translation>
    </message>
    <message>
        <source>Выбор сегмента ОЗУ ЦВС: %1</source>
        <translation>DDS RAM segment selected: %1</translation>
    </message>
    <message>
        <source>Таблица ОЗУ МК: %1 байт с адреса %2</source>
        <translation>MCU RAM table: %1 bytes from address %2</translation>
    </message>
    <message>
        <source>Блок ОЗУ ЦВС: %1 слов с адреса %2</source>
        <translation>DDS RAM block: %1 words from address %2</translation>
    </message>
    <message>
        <source>, первое %1</source>
        <translation>, first %1</translation>
    </message>
    <message>
        <source>Подстройка %1 от АЦП</source>
        <translation>Tuning of %1 from the ADC</translation>
    </message>
    <message>
        <source>Запрос АЦП → %1</source>
        <translation>ADC query → %1</translation>
    </message>
    <message>
        <source>Внутренняя модуляция %1: ждёт общего пуска</source>
        <translation>Internal modulation of %1: waits for the common start</translation>
    </message>
    <message>
        <source>Пуск внутренней модуляции %1</source>
        <translation>Internal modulation start: %1</translation>
    </message>
    <message>
        <source>Пуск одинаковой внутренней модуляции A и B: %1</source>
        <translation>Same internal modulation start on A and B: %1</translation>
    </message>
    <message>
        <source>Стоп внутренней модуляции</source>
        <translation>Internal modulation stop</translation>
    </message>
    <message>
        <source>Общий пуск внутренней модуляции: нет подготовленных каналов</source>
        <translation>Common internal modulation start: no channel prepared</translation>
    </message>
    <message>
        <source>Общий пуск внутренней модуляции: %1</source>
        <translation>Common internal modulation start: %1</translation>
    </message>
    <message>
        <source>Общий стоп внутренней модуляции</source>
        <translation>Common internal modulation stop</translation>
    </message>
    <message>
        <source>Пуск внешней модуляции %1, вход 1</source>
        <translation>External modulation start: %1, input 1</translation>
    </message>
    <message>
        <source>Пуск внешней модуляции %1, вход 2</source>
        <translation>External modulation start: %1, input 2</translation>
    </message>
    <message>
        <source>Пуск внешней модуляции A от входов 1 и 2: %1; вход 2: %2</source>
        <translation>External modulation start on A from inputs 1 and 2: %1; input 2: %2</translation>
    </message>
    <message>
        <source>Пуск внешней модуляции A и B от входа 1: %1</source>
        <translation>External modulation start on A and B from input 1: %1</translation>
    </message>
    <message>
        <source>Пуск внешней модуляции обоих каналов: A — %1, вход 1; B — %2, вход 2</source>
        <translation>External modulation start on both channels: A — %1, input 1; B — %2, input 2</translation>
    </message>
    <message>
        <source>Символы манипуляции переключают внешние входы</source>
        <translation>Keying symbols switched by the external inputs</translation>
    </message>
    <message>
        <source>Внешнее переключение символов: нет канала с ОЗУ ЦВС</source>
        <translation>External symbol switching: no channel uses the DDS RAM</translation>
    </message>
    <message>
        <source>Кадр %1</source>
        <translation>Frame %1</translation>
    </message>
    <message>
        <source>%1,%2</source>
        <extracomment>A decimal number: %1 is its integer part, %2 its fraction. Write the decimal mark of the language.</extracomment>
        <translation>%1.%2</translation>
    </message>
    <message>
        <source>виртуальный прибор: %1 вернул %2</source>
        <translation>virtual instrument: %1 returned %2</translation>
    </message>
    <message>
        <source>виртуальный прибор: Write передал %1 из %2 байт</source>
        <translation>virtual instrument: Write took %1 of %2 bytes</translation>
    </message>
</context>
<context>
    <name>QvLink</name>
    <message>
        <source>не найдено ни одного устройства FTDI</source>
        <translation>no FTDI device found</translation>
    </message>
    <message>
        <source>не найдено устройство FTDI с %1</source>
        <translation>no FTDI device with %1</translation>
    </message>
    <message>
        <source>подключено несколько устройств FTDI; выберите одно по серийному номеру, описанию или пути на шине:</source>
        <translation>several FTDI devices are plugged in; choose one by serial number, description or bus path:</translation>
    </message>
    <message>
        <source>устройство FTDI занято другой программой: %1</source>
        <translation>the FTDI device is in use by another program: %1</translation>
    </message>
    <message>
        <source>контекст libftdi недоступен</source>
        <translation>libftdi context unavailable</translation>
    </message>
    <message>
        <source>устройство не открыто</source>
        <translation>the device is not open</translation>
    </message>
    <message>
        <source>ошибка записи по USB: %1</source>
        <translation>usb bulk write failed: %1</translation>
    </message>
    <message>
        <source>истекло время ожидания ответа</source>
        <translation>read timed out</translation>
    </message>
    <message>
        <source>ожидалось %1, получено «%2»</source>
        <translation>expected %1, got &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1 или %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>%1 и %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>выбор микросхемы допускает только %1, получено «%2»</source>
        <translation>only %1 takes a choice of chip, got &apos;%2&apos;</translation>
    </message>
    <message>
        <source>«%1» не является serial=…, desc=…, bus=…, vendor=HEX или product=HEX</source>
        <translation>&apos;%1&apos; is not serial=…, desc=…, bus=…, vendor=HEX or product=HEX</translation>
    </message>
    <message>
        <source>%1 задан дважды</source>
        <translation>%1 is given twice</translation>
    </message>
    <message>
        <source>%1 «%2» не является 16-битным шестнадцатеричным кодом</source>
        <translation>%1 &apos;%2&apos; is no 16-bit hexadecimal id</translation>
    </message>
</context>
<context>
    <name>QvScaleTable</name>
    <message>
        <source>±92 Гц</source>
        <translation>±92 Hz</translation>
    </message>
    <message>
        <source>±750 Гц</source>
        <translation>±750 Hz</translation>
    </message>
    <message>
        <source>±6 кГц</source>
        <translation>±6 kHz</translation>
    </message>
    <message>
        <source>±48 кГц</source>
        <translation>±48 kHz</translation>
    </message>
    <message>
        <source>±190 кГц</source>
        <translation>±190 kHz</translation>
    </message>
    <message>
        <source>±750 кГц</source>
        <translation>±750 kHz</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Девиация частоты</source>
        <translation>Frequency deviation</translation>
    </message>
    <message>
        <source>кГц</source>
        <translation>kHz</translation>
    </message>
    <message>
        <source>Амплитуда</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>Глубина модуляции</source>
        <translation>Modulation depth</translation>
    </message>
    <message>
        <source>Фаза</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Девиация фазы</source>
        <translation>Phase deviation</translation>
    </message>
    <message>
        <source>±12,5%</source>
        <translation>±12.5%</translation>
    </message>
    <message>
        <source>±5,5°</source>
        <translation>±5.5°</translation>
    </message>
    <message>
        <source>±22,5°</source>
        <translation>±22.5°</translation>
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
    <name>TDMmain</name>
    <message>
        <source>выход выключен</source>
        <translation>output off</translation>
    </message>
    <message>
        <source>синус без модуляции</source>
        <translation>unmodulated sine</translation>
    </message>
    <message>
        <source>ручная подстройка</source>
        <translation>manual tuning</translation>
    </message>
    <message>
        <source>внутренняя модуляция</source>
        <translation>internal modulation</translation>
    </message>
    <message>
        <source>внешняя модуляция</source>
        <translation>external modulation</translation>
    </message>
    <message>
        <source>модуляция суммой сигналов со входов 1 и 2</source>
        <translation>modulation by the sum of inputs 1 and 2</translation>
    </message>
    <message>
        <source>модуляция с внешнего входа 1 каналов A и B</source>
        <translation>channels A and B modulated from external input 1</translation>
    </message>
    <message>
        <source>ЛЧМ</source>
        <translation>sweep</translation>
    </message>
    <message>
        <source>внутренняя модуляция (ОЗУ ЦВС)</source>
        <translation>internal modulation (DDS RAM)</translation>
    </message>
    <message>
        <source>Канал %1 включён: канал %2 модулирует оба канала с внешнего входа 1</source>
        <translation>Channel %1 switched on: channel %2 modulates both channels from external input 1</translation>
    </message>
    <message>
        <source>Канал %1 выключен: режим канала %2 (%3) несовместим с его режимом</source>
        <translation>Channel %1 switched off: the mode of channel %2 (%3) does not go with its mode</translation>
    </message>
</context>
<context>
    <name>TQvAllowedRange</name>
    <message>
        <source>%1: не выше %2 %3</source>
        <translation>%1: at most %2 %3</translation>
    </message>
    <message>
        <source>%1: допустимо от %2 до %3 %4</source>
        <translation>%1: allowed from %2 to %3 %4</translation>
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
    <name>TQvExtModPage</name>
    <message>
        <source>Модуляция суммой сигналов
со входов 1 и 2</source>
        <translation>Modulation by the sum
of inputs 1 and 2</translation>
    </message>
    <message>
        <source>Модуляция суммой сигналов со входов 1 и 2</source>
        <translation>Modulation by the sum of inputs 1 and 2</translation>
    </message>
    <message>
        <source>Модуляция с внешнего входа 1
каналов A и B</source>
        <translation>Channels A and B modulated
from external input 1</translation>
    </message>
    <message>
        <source>Модуляция с внешнего входа 1 каналов A и B</source>
        <translation>Channels A and B modulated from external input 1</translation>
    </message>
    <message>
        <source>Модулируемый параметр</source>
        <translation>Modulated parameter</translation>
    </message>
    <message>
        <source>Глубина модуляции</source>
        <translation>Modulation depth</translation>
    </message>
    <message>
        <source>Глубина, вход 2</source>
        <translation>Depth, input 2</translation>
    </message>
</context>
<context>
    <name>TQvIntModPage</name>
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
        <source>Одинаковая модуляция каналов A и B</source>
        <translation>Same modulation on channels A and B</translation>
    </message>
    <message>
        <source>ОЗУ МК</source>
        <translation>MCU RAM</translation>
    </message>
    <message>
        <source>ОЗУ ЦВС</source>
        <translation>DDS RAM</translation>
    </message>
    <message>
        <source>Модулируемый параметр</source>
        <translation>Modulated parameter</translation>
    </message>
    <message>
        <source>Модулирующий сигнал</source>
        <translation>Modulating signal</translation>
    </message>
    <message>
        <source>Коэффициент</source>
        <translation>Coefficient</translation>
    </message>
    <message>
        <source>Частота модуляции</source>
        <translation>Modulation frequency</translation>
    </message>
    <message>
        <source>кГц</source>
        <translation>kHz</translation>
    </message>
    <message>
        <source>Отсчеты</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>Использовано</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>Минимум</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Скважность</source>
        <translation>Pulse ratio</translation>
    </message>
</context>
<context>
    <name>TQvLFMPage</name>
    <message>
        <source>Время нарастания</source>
        <translation>Rise time</translation>
    </message>
    <message>
        <source>Время на верхней частоте</source>
        <translation>Time at the upper frequency</translation>
    </message>
    <message>
        <source>Время спада</source>
        <translation>Fall time</translation>
    </message>
    <message>
        <source>Время на нижней частоте</source>
        <translation>Time at the lower frequency</translation>
    </message>
    <message>
        <source>Верхняя частота</source>
        <translation>Upper frequency</translation>
    </message>
    <message>
        <source>Нижняя частота</source>
        <translation>Lower frequency</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>F, МГц</source>
        <translation>F, MHz</translation>
    </message>
    <message>
        <source>T, мс</source>
        <translation>T, ms</translation>
    </message>
</context>
<context>
    <name>TQvLFMdPage</name>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>ΔF, МГц</source>
        <translation>ΔF, MHz</translation>
    </message>
    <message>
        <source>Сдвиг частоты канала B относительно канала A</source>
        <translation>Frequency shift of channel B above channel A</translation>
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
    <name>TQvSetUpSession</name>
    <message>
        <source>Файл «%1» не является файлом настроек этого генератора</source>
        <translation>The file “%1” is not a settings file of this generator</translation>
    </message>
    <message>
        <source>Открыт файл настроек: %1</source>
        <translation>Settings file opened: %1</translation>
    </message>
    <message>
        <source>Настройки сохранены в файл: %1</source>
        <translation>Settings saved to the file: %1</translation>
    </message>
    <message>
        <source>Файлы не найдены и убраны из списка последних: %1</source>
        <translation>Files not found and removed from the recent files: %1</translation>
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
    <name>TQvTunerPage</name>
    <message>
        <source>В несущую</source>
        <translation>To carrier</translation>
    </message>
    <message>
        <source>Сделать показание значением несущей</source>
        <translation>Make the reading the carrier value</translation>
    </message>
    <message>
        <source>Подстраиваемый параметр</source>
        <translation>Tuned parameter</translation>
    </message>
    <message>
        <source>Глубина подстройки</source>
        <translation>Tuning depth</translation>
    </message>
</context>
<context>
    <name>TQvXSKPage</name>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>мкс</source>
        <translation>µs</translation>
    </message>
    <message>
        <source>Режим модуляции</source>
        <translation>Modulation mode</translation>
    </message>
    <message>
        <source>Использовать времена с внешних входов</source>
        <translation>Use times from external inputs</translation>
    </message>
    <message>
        <source>Использовать времена с внешних
входов</source>
        <translation>Use times from
external inputs</translation>
    </message>
</context>
<context>
    <name>TframeCh</name>
    <message>
        <source>Ручная подстройка</source>
        <translation>Manual tuning</translation>
    </message>
    <message>
        <source>Модуляция внешним сигналом</source>
        <translation>Modulation by an external signal</translation>
    </message>
    <message>
        <source>Внутренняя модуляция</source>
        <translation>Internal modulation</translation>
    </message>
    <message>
        <source>ЛЧМ</source>
        <translation>Sweep</translation>
    </message>
    <message>
        <source>Синхронная ЛЧМ</source>
        <translation>Synchronous sweep</translation>
    </message>
    <message>
        <source>Канал</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Выход канала</source>
        <translation>Channel output</translation>
    </message>
    <message>
        <source>Управление состоянием выхода канала</source>
        <translation>Switches the channel output on and off</translation>
    </message>
    <message>
        <source>Синус</source>
        <translation>Sine</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Внешняя модуляция</source>
        <translation>External modulation</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Несущая частота</source>
        <translation>Carrier frequency</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>Уровень сигнала</source>
        <translation>Signal level</translation>
    </message>
    <message>
        <source>Начальная фаза</source>
        <translation>Start phase</translation>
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
    <name>TfrmMain</name>
    <message>
        <source>Канал %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Выход канала &amp;%1</source>
        <translation>Channel &amp;%1 output</translation>
    </message>
    <message>
        <source>Подключиться</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Подключение к генератору</source>
        <translation>Connect to the generator</translation>
    </message>
    <message>
        <source>Отключиться</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Отключение от генератора</source>
        <translation>Disconnect from the generator</translation>
    </message>
    <message>
        <source>Параметры...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Открытие диалогового окна для настройки параметров приложения</source>
        <translation>Open the dialog with the program options</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Обновление параметров каналов генератора</source>
        <translation>Write the channel settings to the generator</translation>
    </message>
    <message>
        <source>Содержание...</source>
        <translation>Contents...</translation>
    </message>
    <message>
        <source>Домашняя страница</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>&amp;Содержание</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;О программе...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>&amp;Генератор</source>
        <translation>&amp;Generator</translation>
    </message>
    <message>
        <source>&amp;Канал</source>
        <translation>&amp;Channel</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Виртуальный генератор</source>
        <translation>Virtual generator</translation>
    </message>
    <message>
        <source>Выходы, монитор протокола, входы и неисправности виртуального генератора</source>
        <translation>Outputs, protocol monitor, inputs and faults of the virtual generator</translation>
    </message>
    <message>
        <source>Предпросмотр выходов</source>
        <translation>Output preview</translation>
    </message>
    <message>
        <source>Что сделают выходы при текущих настройках, расчёт без генератора</source>
        <translation>What the outputs will do with the current settings, computed without the generator</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Подключение к устройству</source>
        <translation>Connection to the device</translation>
    </message>
    <message>
        <source>Подключено несколько микросхем FTDI. Какая из них — генератор? Выбор запоминается (Параметры, Устройство).</source>
        <translation>Several FTDI chips are connected. Which of them is the generator? The choice is remembered (Options, Device).</translation>
    </message>
    <message>
        <source>Невозможно включить генератор!</source>
        <translation>Unable to switch the generator on!</translation>
    </message>
    <message>
        <source>Невозможно выключить генератор!</source>
        <translation>Unable to switch the generator off!</translation>
    </message>
    <message>
        <source>Устройство: %1, %2</source>
        <translation>Device: %1, %2</translation>
    </message>
    <message>
        <source>подключено</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>связь потеряна, ожидание генератора…</source>
        <translation>link lost, waiting for the generator…</translation>
    </message>
    <message>
        <source>нет подключения</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>Связь с генератором потеряна. Программа подключится к нему снова, как только он появится.</source>
        <translation>The link to the generator is lost. The program will connect to it again as soon as it appears.</translation>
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
        <source>Канал %1.
</source>
        <translation>Channel %1.
</translation>
    </message>
    <message>
        <source>Возможно переполнение регистра амплитуды.</source>
        <translation>The amplitude register may overflow.</translation>
    </message>
    <message>
        <source>Обнаружено наличие перемодуляции.</source>
        <translation>Overmodulation detected.</translation>
    </message>
    <message>
        <source>
Исправить уровень сигнала?</source>
        <translation>
Correct the signal level?</translation>
    </message>
    <message>
        <source>Открыть настройки…</source>
        <translation>Open settings…</translation>
    </message>
    <message>
        <source>Открыть настройки</source>
        <translation>Open settings</translation>
    </message>
    <message>
        <source>Открытие файла настроек генератора</source>
        <translation>Open a generator settings file</translation>
    </message>
    <message>
        <source>Сохранить настройки…</source>
        <translation>Save settings…</translation>
    </message>
    <message>
        <source>Сохранить настройки</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>Сохранение настроек генератора в файл</source>
        <translation>Save the generator settings to a file</translation>
    </message>
    <message>
        <source>Последние файлы</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Настройки генератора (*.qvg)</source>
        <translation>Generator settings (*.qvg)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Настройки изменены. Сохранить их в файле «%1»?</source>
        <translation>The settings have changed. Save them to the file “%1”?</translation>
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
