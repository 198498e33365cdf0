<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>qvgen4ctl</name>
    <message>
        <source>missing command (try --help)</source>
        <translation>не задана команда (см. --help)</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos; (try --help)</source>
        <translation>неизвестная команда «%1» (см. --help)</translation>
    </message>
    <message>
        <source>expected Path=Value, got &apos;%1&apos;</source>
        <translation>ожидалось Путь=Значение, получено «%1»</translation>
    </message>
    <message>
        <source>unknown path &apos;%1&apos;</source>
        <translation>неизвестный путь «%1»</translation>
    </message>
    <message>
        <source>%1: expected true or false, got &apos;%2&apos;</source>
        <translation>%1: ожидалось true или false, получено «%2»</translation>
    </message>
    <message>
        <source>%1: malformed integer &apos;%2&apos;</source>
        <translation>%1: неверное целое число «%2»</translation>
    </message>
    <message>
        <source>%1: malformed number &apos;%2&apos;</source>
        <translation>%1: неверное число «%2»</translation>
    </message>
    <message>
        <source>%1: unknown enumerator &apos;%2&apos;</source>
        <translation>%1: неизвестное значение перечисления «%2»</translation>
    </message>
    <message>
        <source>--fault: %1 in &apos;%2&apos; (%3)</source>
        <translation>--fault: %1 в «%2» (%3)</translation>
    </message>
    <message>
        <source>unknown kind</source>
        <translation>неизвестный вид сбоя</translation>
    </message>
    <message>
        <source>%1 takes no %2</source>
        <translation>%1 не принимает %2</translation>
    </message>
    <message>
        <source>N must be a positive integer</source>
        <translation>N должно быть целым положительным числом</translation>
    </message>
    <message>
        <source>K must be a positive integer</source>
        <translation>K должно быть целым положительным числом</translation>
    </message>
    <message>
        <source>%1: expected a port (0 to 65535) or off, got &apos;%2&apos;</source>
        <translation>%1: ожидался порт (от 0 до 65535) или off, получено «%2»</translation>
    </message>
    <message>
        <source>%1 goes before the first &apos;--&apos;</source>
        <translation>%1 указывается до первого «--»</translation>
    </message>
    <message>
        <source>%1: expected ru or en, got &apos;%2&apos;</source>
        <translation>%1: ожидалось ru или en, получено «%2»</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: expected ADDRESS:PORT (port 0 to 65535), got &apos;%2&apos;</source>
        <translation>%1: ожидалось АДРЕС:ПОРТ (порт от 0 до 65535), получено «%2»</translation>
    </message>
    <message>
        <source>%1: expected a positive integer, got &apos;%2&apos;</source>
        <translation>%1: ожидалось целое положительное число, получено «%2»</translation>
    </message>
    <message>
        <source>&apos;--&apos; splits stages of frames, show and apply only, not of %1</source>
        <translation>«--» делит на этапы только frames, show и apply, но не %1</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; for %2</source>
        <translation>неизвестный параметр «%1» для %2</translation>
    </message>
    <message>
        <source>%1 given twice</source>
        <translation>%1 указан дважды</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 требует значения</translation>
    </message>
    <message>
        <source>save needs a file name</source>
        <translation>save требует имени файла</translation>
    </message>
    <message>
        <source>devices lists USB chips only</source>
        <translation>devices перечисляет только микросхемы USB</translation>
    </message>
    <message>
        <source>%1 needs --device virtual</source>
        <translation>%1 требует --device virtual</translation>
    </message>
    <message>
        <source>stage %1: </source>
        <translation>этап %1: </translation>
    </message>
    <message>
        <source>%1: over-modulation: Amplitude %2 is above the limit %3; not corrected</source>
        <translation>%1: перемодуляция: амплитуда %2 выше предела %3; не исправлена</translation>
    </message>
    <message>
        <source>refused: %1=%2 (keeps %3)</source>
        <translation>отклонено: %1=%2 (остаётся %3)</translation>
    </message>
    <message>
        <source>refused: %1=%2</source>
        <translation>отклонено: %1=%2</translation>
    </message>
    <message>
        <source>%1: not a settings file of this generator (signature or version)</source>
        <translation>%1: не файл настроек этого генератора (подпись или версия)</translation>
    </message>
    <message>
        <source>cannot list the USB devices: %1</source>
        <translation>не удаётся перечислить устройства USB: %1</translation>
    </message>
    <message>
        <source>adc needs a channel in %1</source>
        <translation>adc требует канала в режиме %1</translation>
    </message>
    <message>
        <source>cannot open the device (status %1)</source>
        <translation>не удаётся открыть устройство (состояние %1)</translation>
    </message>
    <message>
        <source>cannot close the device (status %1)</source>
        <translation>не удаётся закрыть устройство (состояние %1)</translation>
    </message>
    <message>
        <source>protocol error at byte %1: %2</source>
        <translation>ошибка протокола в байте %1: %2</translation>
    </message>
    <message>
        <source>%1 protocol errors in all</source>
        <translation>всего ошибок протокола: %1</translation>
    </message>
    <message>
        <source>translation &apos;%1&apos; not found in %2</source>
        <translation>перевод «%1» не найден в %2</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is no IP address</source>
        <translation>%1: «%2» не IP-адрес</translation>
    </message>
    <message>
        <source>warning: listening on %1, not only on the loopback address: whoever reaches this port controls the instrument</source>
        <translation>предупреждение: приём на %1, а не только на адресе обратной петли: кто достигнет этого порта, управляет прибором</translation>
    </message>
    <message>
        <source>cannot listen on %1: %2</source>
        <translation>не удаётся принимать соединения на %1: %2</translation>
    </message>
    <message>
        <source>cannot listen for VXI-11 on %1: %2</source>
        <translation>не удаётся принимать соединения VXI-11 на %1: %2</translation>
    </message>
    <message>
        <source>VXI-11 clients cannot find this server: port %1 is not ours to answer (run as root, or with CAP_NET_BIND_SERVICE) and no port mapper of the system (rpcbind) takes the registration; raw-socket clients are not affected</source>
        <translation>клиенты VXI-11 не найдут этот сервер: порт %1 отвечать нам не дан (запустите от root или с CAP_NET_BIND_SERVICE), и системный преобразователь портов (rpcbind) регистрацию не принимает; клиентов простого сокета это не касается</translation>
    </message>
    <message>
        <source>a client left over 1 MiB of answers unread: disconnected</source>
        <translation>клиент оставил непрочитанными более 1 МиБ ответов: отключён</translation>
    </message>
    <message>
        <source>no socket pair for the signals</source>
        <translation>нет пары сокетов для сигналов</translation>
    </message>
    <message>
        <source>Usage: qvgen4ctl COMMAND [OPTIONS] [--load FILE] [ASSIGNMENT ...] [-- ASSIGNMENT ...]...

Starts from the program&apos;s start-up set-up (both channels off, AutoUpdate off), loads FILE if
given, applies each ASSIGNMENT Path=Value in order through the property&apos;s setter, then runs
COMMAND.
</source>
        <translation>Использование: qvgen4ctl КОМАНДА [ПАРАМЕТРЫ] [--load ФАЙЛ] [ПРИСВАИВАНИЕ ...] [-- ПРИСВАИВАНИЕ ...]...

Начинает с установок, с которыми стартует программа (оба канала выключены, AutoUpdate выключен),
загружает ФАЙЛ, если он задан, применяет по порядку каждое ПРИСВАИВАНИЕ Путь=Значение
через установщик свойства, затем выполняет команду КОМАНДА.
</translation>
    </message>
    <message>
        <source>
Stages (frames, show, apply): a lone -- splits the assignments into stages, to see what a change
sends. Each stage is applied as above with AutoUpdate off, then (frames, apply) AutoUpdate goes on
and runs one update cycle. The link stays open from the first cycle to the last, so each cycle
starts from what the stages before it left in the model and the instrument. --load goes before
the first --: FILE is loaded before the first stage. frames (and apply --trace) prints a line --
between two cycles; show prints the paths after the last stage. A stage with no assignments runs
the cycle again.
  e.g. qvgen4ctl frames ChA.Mode=QGMdC_LFM ChA.Frequency=2000 -- ChA.Frequency=1000
</source>
        <translation>
Этапы (frames, show, apply): отдельное -- делит присваивания на этапы, чтобы видеть, что посылает
изменение. Каждый этап применяется как выше при выключенном AutoUpdate, затем (frames, apply)
AutoUpdate включается и выполняет один цикл обновления. Связь открыта от первого цикла до
последнего, так что каждый цикл начинается с того, что оставили в модели и приборе этапы до него.
--load указывается до первого --: ФАЙЛ загружается до первого этапа. frames (и apply --trace)
печатает строку -- между двумя циклами; show печатает пути после последнего этапа. Этап без
присваиваний выполняет цикл ещё раз.
  напр. qvgen4ctl frames ChA.Mode=QGMdC_LFM ChA.Frequency=2000 -- ChA.Frequency=1000
</translation>
    </message>
    <message>
        <source>
Commands:
  frames                 print the bytes of the update cycle (of each stage), one write per line
  show                   print every path as Path=Value
  save FILE2             write the set-up to a settings file
  devices [--device usb:vendor=HEX,product=HEX]
                         list the FTDI chips plugged in: bus path, vendor:product,
                         manufacturer, description, serial number, and whether another
                         program holds it
</source>
        <translation>
Команды:
  frames                 печатает байты цикла обновления (каждого этапа), по записи в строке
  show                   печатает каждый путь как Путь=Значение
  save ФАЙЛ2             записывает установки в файл настроек
  devices [--device usb:vendor=HEX,product=HEX]
                         перечисляет подключённые микросхемы FTDI: путь на шине,
                         vendor:product, изготовитель, описание, серийный номер и то, занята
                         ли она другой программой
</translation>
    </message>
    <message>
        <source>  apply [--device %1] [--trace]
                         program the instrument with one update cycle (one per stage) and
                         leave it running; --trace prints each frame and its decoded line;
                         the virtual instrument&apos;s JSON snapshot is printed at the end
  adc [--device %1] [--count N]
                         program as apply does, then read the ADC N times (default 1) at the
                         tuning channel&apos;s ADCTimerInterval; one channel must be in
                         QGMdC_tuning
</source>
        <translation>  apply [--device %1] [--trace]
                         программирует прибор одним циклом обновления (по одному на этап) и
                         оставляет его работать; --trace печатает каждый кадр и его
                         расшифровку; в конце печатается снимок JSON виртуального прибора
  adc [--device %1] [--count N]
                         программирует как apply, затем N раз (по умолчанию 1) читает АЦП с
                         периодом ADCTimerInterval настраиваемого канала; один канал должен
                         быть в режиме QGMdC_tuning
</translation>
    </message>
    <message>
        <source>  serve [--listen ADDRESS:PORT] [--device %1] [--trace]
        [--vxi11 PORT|off] [--portmap PORT|off]
                         SCPI server on a raw TCP socket (default 127.0.0.1:5025): starts
                         from the start-up set-up (or --load FILE), programs the instrument
                         and serves one controlling client at a time; a second one gets an
                         error line and is closed. Port 0 lets the system choose; the server
                         prints &quot;listening on ADDRESS:PORT&quot;. Commands: docs/scpi.md. Settings
                         files of MMEMory live in the current folder. SIGINT or SIGTERM
                         resets the instrument and stops. --trace prints each frame.
                         Beside it, on the same address and session, the VXI-11 core
                         channel (VISA TCPIP::HOST::INSTR, lxi scpi) on --vxi11 PORT
                         (default: one the system chooses; printed as &quot;vxi-11 on
                         ADDRESS:PORT&quot;), found through a port mapper on --portmap PORT
                         (default 111; printed as &quot;portmap on ADDRESS:PORT&quot;) or, where that
                         port is taken, through the system&apos;s rpcbind.
</source>
        <translation>  serve [--listen АДРЕС:ПОРТ] [--device %1] [--trace]
        [--vxi11 ПОРТ|off] [--portmap ПОРТ|off]
                         сервер SCPI на простом сокете TCP (по умолчанию 127.0.0.1:5025):
                         начинает с установок при старте (или --load ФАЙЛ), программирует
                         прибор и обслуживает одного управляющего клиента за раз; второй
                         получает строку ошибки и отключается. Порт 0 выбирает система;
                         сервер печатает &quot;listening on АДРЕС:ПОРТ&quot;. Команды: docs/scpi.md.
                         Файлы настроек MMEMory лежат в текущей папке. SIGINT или SIGTERM
                         сбрасывает прибор и останавливает сервер. --trace печатает каждый
                         кадр. Рядом, на том же адресе и в том же сеансе, основной канал
                         VXI-11 (VISA TCPIP::HOST::INSTR, lxi scpi) на --vxi11 ПОРТ (по
                         умолчанию выбирает система; печатается как &quot;vxi-11 on
                         АДРЕС:ПОРТ&quot;), который находят через преобразователь портов на
                         --portmap ПОРТ (по умолчанию 111; печатается как &quot;portmap on
                         АДРЕС:ПОРТ&quot;) или, если этот порт занят, через rpcbind системы.
</translation>
    </message>
    <message>
        <source>  The device is usb unless --device virtual is given. With several FTDI chips plugged in, name
  the instrument&apos;s: --device usb:serial=SERIAL, usb:desc=DESCRIPTION or usb:bus=BUS-PORT[.PORT]
  (as devices prints them), combined with commas; vendor=HEX and product=HEX look for other ids
  than FTDI&apos;s own. Several candidates and no choice: the device is not opened and the
  candidates are listed (exit 1); a chip another program holds is never replaced by another.
</source>
        <translation>  Устройство — usb, если не задано --device virtual. Если подключено несколько микросхем FTDI,
  укажите микросхему прибора: --device usb:serial=НОМЕР, usb:desc=ОПИСАНИЕ
  или usb:bus=ШИНА-ПОРТ[.ПОРТ] (как их печатает devices), через запятую; vendor=HEX и product=HEX
  ищут другие коды, чем собственные FTDI. Несколько кандидатов и нет выбора: устройство не
  открывается, кандидаты перечисляются (код 1); микросхема, занятая другой программой, никогда
  не заменяется другой.
</translation>
    </message>
    <message>
        <source>  --fault KIND[@N]       (apply, adc, serve; with --device virtual) make the virtual
                         instrument fail, to rehearse a script&apos;s error handling; may be
                         given more than once.
                         Writes are counted from the first one after opening (1 = the reset
                         frame); each frame and each data block is one write. N is 1 if left out.
                           no-device          opening finds no device
                           write-error@N      the N-th write fails (FT_IO_ERROR), nothing taken
                           short-write:K@N    the N-th write delivers only its first K bytes
                                              (K is 1 if left out) and reports success
                           silent-reads       queries get no answer: every read times out
                           pull-out@N         the device is gone after N more frames
                           noise@N            the N-th write arrives with its first byte
                                              garbled: the instrument reports protocol errors
                         With --fault, a failed cycle is reported and the later stages still
                         run on the same link (the exit status is 1), so that stage 2 shows
                         how the instrument recovers.
  e.g. qvgen4ctl apply --device virtual --fault short-write:2@3 ChA.Mode=QGMdC_gen --
</source>
        <translation>  --fault ВИД[@N]        (apply, adc, serve; с --device virtual) вызывает сбой виртуального
                         прибора, чтобы отрепетировать обработку ошибок в сценарии; можно
                         задать несколько раз.
                         Записи считаются с первой после открытия (1 — кадр сброса); каждый
                         кадр и каждый блок данных — одна запись. Без N оно равно 1.
                           no-device          при открытии устройство не найдено
                           write-error@N      N-я запись не удаётся (FT_IO_ERROR), ничего не
                                              принято
                           short-write:K@N    N-я запись доставляет только свои первые K
                                              байт (без K — 1) и сообщает об успехе
                           silent-reads       запросы остаются без ответа: каждое чтение
                                              завершается по тайм-ауту
                           pull-out@N         устройство пропадает ещё через N кадров
                           noise@N            N-я запись приходит с искажённым первым
                                              байтом: прибор сообщает об ошибках протокола
                         С --fault неудавшийся цикл сообщается, а следующие этапы всё равно
                         выполняются на той же связи (код завершения 1), так что этап 2
                         показывает, как прибор восстанавливается.
  напр. qvgen4ctl apply --device virtual --fault short-write:2@3 ChA.Mode=QGMdC_gen --
</translation>
    </message>
    <message>
        <source>
  --lang ru|en           the language of this tool&apos;s messages and help, and of the generator
                         model&apos;s messages (device, settings file and range errors): Russian
                         or English; by default the system&apos;s (LC_ALL, LC_MESSAGES, LANG; C is
                         Russian). What scripts read (frames, show, devices, the JSON
                         snapshot, &quot;listening on&quot;) is the same in both.
</source>
        <translation>
  --lang ru|en           язык сообщений и справки этой программы и сообщений модели
                         генератора (ошибки устройства, файла настроек и диапазонов): русский
                         или английский; по умолчанию язык системы (LC_ALL, LC_MESSAGES, LANG;
                         C — русский). То, что читают сценарии (frames, show, devices, снимок
                         JSON, &quot;listening on&quot;), одинаково на обоих языках.
</translation>
    </message>
    <message>
        <source>
Paths: UseExtRefFreq RefFreq FreqScale Options.EnableDuplexIntMod Options.OverModulationNotify,
  and for ChA and ChB: Mode Frequency Amplitude Phase
  Tuner.Type|Scale|ADCTimerEnabled|ADCTimerInterval
  IntModulation.Type|Fm|dA|dF|dPh|CC|MathFuncType   ExtModulation.Type|Scale
  LFM.FreqTop|Tinc0|Tinc1|Tdec0|Tdec1
  DDSMod.F1..F4|dF|Ph1..Ph4|dPh|T1..T4|Mode|Type|UseExtTimes|ContBidiRamp|Fm|MathFuncType|CC|
  ReadingsCntMin                               e.g. ChB.DDSMod.T3=2000
</source>
        <translation>
Пути: UseExtRefFreq RefFreq FreqScale Options.EnableDuplexIntMod Options.OverModulationNotify,
  и для ChA и ChB: Mode Frequency Amplitude Phase
  Tuner.Type|Scale|ADCTimerEnabled|ADCTimerInterval
  IntModulation.Type|Fm|dA|dF|dPh|CC|MathFuncType   ExtModulation.Type|Scale
  LFM.FreqTop|Tinc0|Tinc1|Tdec0|Tdec1
  DDSMod.F1..F4|dF|Ph1..Ph4|dPh|T1..T4|Mode|Type|UseExtTimes|ContBidiRamp|Fm|MathFuncType|CC|
  ReadingsCntMin                               напр. ChB.DDSMod.T3=2000
</translation>
    </message>
    <message>
        <source>Values: numbers in the model&apos;s units (kHz, Hz, %, degrees, us, ns) with &quot;.&quot; as decimal point;
  true/false; enumerator names (QGMdC_IntModulation, QGAFPms_ampl, QMFT_triangle, QGTMs_QxSK).
  A value the setter refuses is reported on stderr and the run goes on; with stages, the
  message names the stage (&quot;stage 2: refused: ...&quot;).
  Over-modulation is reported on stderr and not corrected.
</source>
        <translation>Значения: числа в единицах модели (кГц, Гц, %, градусы, мкс, нс) с &quot;.&quot; в качестве десятичного
  разделителя; true/false; имена значений перечислений (QGMdC_IntModulation, QGAFPms_ampl,
  QMFT_triangle, QGTMs_QxSK).
  Значение, которое установщик отклоняет, сообщается в stderr, и работа продолжается; при
  этапах сообщение называет этап (&quot;этап 2: отклонено: ...&quot;).
  Перемодуляция сообщается в stderr и не исправляется.
</translation>
    </message>
    <message>
        <source>
Exit status: 0 all taken and done; 3 some assignment refused (after all stages ran); 1 device,
  file or update failure (the run stops at the failing cycle, the cycles before it printed), or
  a protocol error the virtual instrument reported (each on stderr); 2 usage error.
</source>
        <translation>
Код завершения: 0 всё принято и выполнено; 3 какое-то присваивание отклонено (после всех этапов);
  1 сбой устройства, файла или обновления (работа останавливается на неудавшемся цикле, циклы
  до него напечатаны) или ошибка протокола, о которой сообщил виртуальный прибор (каждая в
  stderr); 2 ошибка использования.
</translation>
    </message>
</context>
</TS>
