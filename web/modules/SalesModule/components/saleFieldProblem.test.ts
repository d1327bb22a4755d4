import { expect, it } from 'vitest';
import { saleFieldProblem } from './SaleFormModal';

const good = {
  inicio: '05/03/2025',
  cierre: '12/03/2025',
  litros: 120,
  precioCop: '1800',
  precioUsd: '0.45',
  tasaBcv: '36.5',
  tasaP2p: '',
};

it.each([
  ['a half-typed start date', { inicio: '12/03' }, /^Fecha Inicio:/],
  ['an empty closing date', { cierre: '' }, /^Fecha Cierre:/],
  ['a day that does not exist', { cierre: '31/02/2025' }, /^Fecha Cierre:/],
  ['a closing day before the start', { inicio: '20/03/2025' }, /^Fecha Cierre: no puede ser anterior/],
  ['no litres', { litros: 0 }, /^Litros:/],
  ['a negative price', { precioUsd: '-1' }, /^USD \/ Litro:/],
  ['a rate that is not a number', { tasaBcv: '36,5,1' }, /^Tasa BCV:/],
])('%s is refused, naming the field', (_name, change, message) => {
  expect(saleFieldProblem({ ...good, ...change })).toMatch(message);
});

it('takes a whole sale, an empty rate counting as none', () => {
  expect(saleFieldProblem(good)).toBeNull();
});
