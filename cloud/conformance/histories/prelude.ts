// What every history starts from, so its random steps find a herd and a payroll to work on: a
// cow and a bull of five, a buffalo cow of unknown age bought today, an employee with a loan.
import { enterAnimals } from './herdSteps';
import { hire, lend } from './moneySteps';
import type { HistoryStep } from './historyRun';

export const PRELUDE: readonly HistoryStep[] = [
  enterAnimals({
    sexes: ['hembra', 'macho'],
    species: 'vacuno',
    age: '5',
    lot: 'Ordeño',
    lowerCase: false,
    sharecropped: false,
  }),
  enterAnimals({
    sexes: ['hembra'],
    species: 'bufalo',
    age: '',
    lot: 'Horro',
    lowerCase: false,
    sharecropped: false,
  }),
  hire(1_300_000),
  lend({ n: 0, amount: 100_000 }),
];
